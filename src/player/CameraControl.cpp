/*
 * Orbits a camera around a target. Update adds the frame's mouse or drag movement to two stored
 * angles, and LateUpdate places the camera from them, so it uses the position the target has after
 * the Update step.
 */
#include "player/CameraControl.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

void CameraControl::Start() {
    camTransform = &gameObject();
    if (!lookAt)
        Log::Write("CameraControl on '" + gameObject().name + "': nothing to orbit (lookAt is empty); the camera stays put");
}

Vec2 CameraControl::DragTurn() {
    const bool wasHeld = drag.held();
    const Vec2 before = drag.position();
    // A press is accepted only where no raycast target lies under it.
    drag.Update([this](Vec2 point) { return UiSystem::Raycast(world(), point) == nullptr; });
    // On the frame a press begins, the earlier position does not belong to this drag, so the
    // difference would make the camera jump.
    if (!wasHeld) return Vec2(0.0f);
    return (drag.position() - before) * InputSystem::MOUSE_AXIS_SCALE;
}

void CameraControl::Update() {
    const Vec2 turn = dragToOrbit ? DragTurn() : Vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));
    currentX += turn.x;
    currentY += turn.y;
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
    // At zero angles the camera sits on the target's -z side. A pitch of 45 at distance 10 puts it
    // about 7.07 up and 7.07 back.
    cam->transform().SetPosition(centre + turn * Vec3(0.0f, 0.0f, -distance));
    cam->transform().LookAt(centre);
}

void CameraControl::Bind(Reflect<CameraControl>& type) {
    DROPLET_FIELD(lookAt);
    DROPLET_FIELD(camTransform);
    DROPLET_FIELD(distance);
    DROPLET_FIELD(dragToOrbit);
    DROPLET_STATE(currentX);
    DROPLET_STATE(currentY);
}

}  // namespace droplet
