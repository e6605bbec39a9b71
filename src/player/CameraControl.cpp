#include "player/CameraControl.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void CameraControl::Start() { camTransform = &gameObject(); }

void CameraControl::Update() {
    currentX += Input::GetAxis("Mouse X");
    currentY += Input::GetAxis("Mouse Y");
    currentY = std::clamp(currentY, Y_ANGLE_MIN, Y_ANGLE_MAX);
}

void CameraControl::LateUpdate() {
    GameObject* target = lookAt.Get();
    GameObject* cam = camTransform.Get();
    if (!target || !cam) return;
    // Pitch about x first, then yaw about y, no roll.
    const Quat turn = glm::angleAxis(glm::radians(currentX), Vec3(0, 1, 0)) *
                      glm::angleAxis(glm::radians(currentY), Vec3(1, 0, 0));
    const Vec3 centre = target->transform().position();
    cam->transform().SetPosition(centre + turn * Vec3(0.0f, 0.0f, -distance));
    cam->transform().LookAt(centre);
}

void CameraControl::Bind(Reflect<CameraControl>& type) {
    DROPLET_FIELD(lookAt);
    DROPLET_FIELD(camTransform);
    DROPLET_FIELD(distance);
    DROPLET_STATE(currentX);
    DROPLET_STATE(currentY);
}

}  // namespace droplet
