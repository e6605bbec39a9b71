#include "platform/render/UiDrawList.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void Bind(ReflectEnum<TextAlign>& type) {
    DROPLET_VALUE(Left);
    DROPLET_VALUE(Center);
    DROPLET_VALUE(Right);
}

}  // namespace droplet
