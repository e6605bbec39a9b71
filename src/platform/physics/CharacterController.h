#pragma once
#include "platform/physics/Collider.h"

namespace droplet {

class CharacterController;
class GameObject;

// What a character move touched, as its object's components see it in
// OnControllerColliderHit.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the touched collider's object
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    Vec3 moveDirection{0, 0, 0};
    float moveLength = 0.0f;
};

// A capsule moved by the game with Move: it collides and slides, steps up
// low ledges, does not climb steep slopes, and reports every solid collider
// it touched to the components of its object. It is a collider too: triggers
// see it as the other side of their events.
class CharacterController : public Collider {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CharacterController>& type);

    float height = 2.0f;
    float radius = 0.5f;
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  // degrees

    CharacterController() { offset = Vec3(0, 1, 0); }

    void OnEnable() override;
    void OnDisable() override;

    // Moves by a world displacement this frame; returns the collision flags
    // (COLLIDED_SIDES / ABOVE / BELOW). Refused while disabled.
    CollisionFlags Move(const Vec3& motion);
    // The same for a part of the frame that lasts `seconds` (a mover that
    // splits a long frame into steps): velocity() is the displacement over
    // those seconds.
    CollisionFlags Move(const Vec3& motion, float seconds);

    bool isGrounded() const { return grounded; }
    CollisionFlags collisionFlags() const { return flags; }
    // Last move's actual displacement divided by the frame time (or by the
    // seconds it was given).
    Vec3 velocity() const { return lastVelocity; }
    PhysicsShape WorldShape() const override;

protected:
    void Sync(PhysicsWorld& pw) override;
    Vec4 ShapeParams() const override { return Vec4(height, radius, skinWidth, stepOffset); }

private:
    ControllerId controllerId;
    bool grounded = false;
    CollisionFlags flags = COLLIDED_NONE;
    Vec3 lastVelocity{0, 0, 0};
    Vec3 placedAt{0, 0, 0};
};

}  // namespace droplet
