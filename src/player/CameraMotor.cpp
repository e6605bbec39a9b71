/*
 * Eases its object towards a point offset from the target, after placing it there outright at
 * Start.
 */
#include "player/CameraMotor.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void CameraMotor::Start() {
    if (GameObject* target = lookAt.Get()) transform().SetPosition(target->transform().position() + offset);
}

void CameraMotor::LateUpdate() {
    GameObject* target = lookAt.Get();
    if (!target) return;
    Vec3 goal = target->transform().position() + offset;
    goal.y = std::clamp(goal.y, MIN_HEIGHT, MAX_HEIGHT);
    moveVector = goal;
    const Vec3 current = transform().position();
    // At a factor of 0.1 a gap of 10 shrinks to 9, then 8.1, so the camera slows as it gets near.
    transform().SetPosition(current + (goal - current) * smoothFactoor);
}

void CameraMotor::Bind(Reflect<CameraMotor>& type) {
    DROPLET_FIELD(lookAt);
    DROPLET_FIELD(offset);
    DROPLET_FIELD(smoothFactoor);
    DROPLET_STATE(moveVector);
}

}  // namespace droplet
