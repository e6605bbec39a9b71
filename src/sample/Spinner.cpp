#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "sample/Spinner.h"

namespace droplet {

void Spinner::Update() {
    // A half-angle tangent of t gives a turn of 2 atan(t); for the small
    // steps of a frame that is the angle itself to well within a degree.
    float radians = degreesPerSecond * 0.017453292f * world().time.deltaTime();
    Quat step = glm::normalize(Quat(1.0f, 0.0f, radians * 0.5f, 0.0f));
    transform().SetLocalRotation(step * transform().localRotation());
}

void Spinner::Bind(Reflect<Spinner>& type) {
    DROPLET_FIELD(degreesPerSecond);
    DROPLET_OP(Reverse);
}

}  // namespace droplet
