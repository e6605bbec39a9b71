#include "platform/render/Light.h"

#include "platform/render/RenderList.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void Light::OnEnable() { RenderList<Light>::Add(this); }
void Light::OnDisable() { RenderList<Light>::Remove(this); }

void Light::Bind(Reflect<Light>& type) {
    DROPLET_FIELD(color);
    DROPLET_FIELD(intensity);
}

}  // namespace droplet
