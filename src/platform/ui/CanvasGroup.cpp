/*
 * Publishes a group's three fields and two setters to reflection, which scene files and the driver
 * go through.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void CanvasGroup::Bind(Reflect<CanvasGroup>& type) {
    DROPLET_FIELD(alpha);
    DROPLET_FIELD(interactable);
    DROPLET_FIELD(blocksRaycasts);
    DROPLET_OP(SetAlpha);
    DROPLET_OP(SetInteractable);
}

}  // namespace droplet
