/*
 * Each frame the input axes become a flat direction, turned by ViewTurned once a camera is known,
 * and go to the CharacterController as a displacement. Facing and animation then follow the
 * velocity the controller reports after the move, not the input. Start must have found the
 * controller, or Update stops before moving.
 */
#include "player/Motor.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

// Squared lengths below this count as no movement.
constexpr float STILL = 1e-10f;

}  // namespace

void Motor::Start() {
    controller = gameObject().GetComponent<CharacterController>();
    anim = gameObject().GetComponent<Animator>();
    if (!controller)
        Log::Write("Motor on '" + gameObject().name + "': no CharacterController beside it; it stays where it is");
}

// Needs cameraTransform to be set; Update checks it first. Flattening shortens the vector, so its
// length is restored: with the camera pitched 60° down, (0, 0, 1) flattens to length 0.5 and is
// scaled back to 1.
Vec3 Motor::ViewTurned(const Vec3& input) const {
    Vec3 turned = cameraTransform.Get()->transform().TransformDirection(input);
    turned.y = 0.0f;
    // A zero vector cannot be normalized; this covers no input and a view direction that is purely
    // vertical.
    if (glm::dot(turned, turned) < STILL) return Vec3(0.0f);
    return glm::normalize(turned) * glm::length(input);
}

void Motor::Update() {
    moveVector = Vec3(0.0f);
    const float speed = Input::GetKey(KeyCode::LeftShift) ? runSpeed : walkSpeed;
    moveVector = Vec3(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
    if (cameraTransform) {
        moveVector = ViewTurned(moveVector);
    } else if (Camera* cam = Camera::main(world())) {
        cameraTransform = &cam->gameObject();  // from the next frame on
    } else if (!noCameraLogged) {
        noCameraLogged = true;
        Log::Write("Motor on '" + gameObject().name +
                   "': no main camera (an active camera tagged MainCamera); it walks in world axes");
    }

    CharacterController* body = controller.Get();
    if (!body) return;
    body->Move(moveVector * speed * world().time.deltaTime());
    const Vec3 velocity = body->velocity();
    // At rest there is no direction to face, so the body keeps its last one.
    if (glm::dot(velocity, velocity) >= STILL) transform().SetForward(velocity);
    if (Animator* a = anim.Get()) a->SetFloat("Speed", glm::length(velocity));
}

void Motor::Bind(Reflect<Motor>& type) {
    DROPLET_FIELD(runSpeed);
    DROPLET_FIELD(walkSpeed);
    DROPLET_STATE(controller);
    DROPLET_STATE(cameraTransform);
    DROPLET_STATE(anim);
    DROPLET_STATE(moveVector);
}

}  // namespace droplet
