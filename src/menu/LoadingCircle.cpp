/*
 * Finds the object's rectangle once at Start and turns it every frame in proportion to the frame
 * time, so the speed is independent of the frame rate: 0.02 s at 200 degrees per second is 4
 * degrees.
 */
#include "menu/LoadingCircle.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

namespace droplet {

void LoadingCircle::Start() { rectComponent = gameObject().GetComponent<RectTransform>(); }

void LoadingCircle::Update() {
    if (RectTransform* rect = rectComponent.Get())
        rect->transform().Rotate(Vec3(0, 0, 1), rotateSpeed * world().time.deltaTime());
}

void LoadingCircle::Bind(Reflect<LoadingCircle>& type) {
    DROPLET_FIELD(rotateSpeed);
    DROPLET_STATE(rectComponent);
}

}  // namespace droplet
