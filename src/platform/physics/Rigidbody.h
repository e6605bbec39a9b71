#pragma once
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace droplet {

// Makes its object a loose piece: it falls under gravity, bounces off solid
// colliders and comes to rest. Needs a BoxCollider or SphereCollider on the
// same object for its shape; the physics step writes its pose back to the
// transform.
class Rigidbody : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Rigidbody>& type);

    float mass = 1.0f;
    float restitution = 0.2f;
    float friction = 0.6f;

    void OnEnable() override;
    void OnDisable() override;

    // A push away from position that falls off linearly to zero at radius,
    // acting as a force over one step: PhysicsWorld::AddExplosionForce on
    // this body alone. Nothing happens without a body (no shape).
    void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f);
    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    bool IsSleeping() const;

    // Copies the body's pose to the transform (the physics step calls it).
    void WriteBack();

private:
    BodyId bodyId;
};

}  // namespace droplet
