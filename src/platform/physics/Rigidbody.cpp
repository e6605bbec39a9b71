/*
 * Ties a scene component to a body in the physics world for as long as it is enabled. Enabling
 * builds the body from a sibling collider's shape and registers the component; disabling undoes
 * the registration and removes the body. In between, calls are forwarded through bodyId, and
 * WriteBack carries the simulated pose to the transform. A null bodyId means there is no body, and
 * the methods then do nothing or return a resting answer.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void Rigidbody::OnEnable() {
    // A box wins over a sphere when the object has both.
    Collider* shapeFrom = gameObject().GetComponent<BoxCollider>();
    if (!shapeFrom) shapeFrom = gameObject().GetComponent<SphereCollider>();
    if (!shapeFrom) {
        Log::Write("Rigidbody on '" + name() + "' needs a BoxCollider or SphereCollider; it stays put");
        return;
    }
    BodyDef def;
    def.shape = shapeFrom->WorldShape();
    // These values are copied here only; changing the fields later does not alter the existing
    // body.
    def.mass = mass;
    def.restitution = restitution;
    def.friction = friction;
    def.layer = static_cast<uint32_t>(gameObject().layer());
    // The body takes over the collider's user data, so hits on it lead back to the same owner.
    def.userData = shapeFrom->UserData();
    bodyId = PhysicsScene::Of(world()).world.AddBody(def);
    // The body's own collider stands in for the static one.
    shapeFrom->SetEnabled(false);
    ComponentRegistry<Rigidbody>::Of(world()).Add(*this);
}

void Rigidbody::OnDisable() {
    ComponentRegistry<Rigidbody>::Of(world()).Remove(*this);
    PhysicsWorld& pw = PhysicsScene::Of(world()).world;
    // The id can be stale if the world was cleared first, and removing a stale body would stop on
    // an assertion.
    if (!bodyId.IsNull() && pw.IsValid(bodyId)) pw.RemoveBody(bodyId);
    bodyId = {};
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier) {
    if (!bodyId.IsNull()) PhysicsScene::Of(world()).world.AddExplosionForce(bodyId, force, position, radius, upwardsModifier);
}

Vec3 Rigidbody::velocity() const {
    return bodyId.IsNull() ? Vec3(0.0f) : PhysicsScene::Of(world()).world.GetBodyVelocity(bodyId);
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!bodyId.IsNull()) PhysicsScene::Of(world()).world.SetBodyVelocity(bodyId, v);
}

// Without a body nothing can move, so it counts as asleep.
bool Rigidbody::IsSleeping() const { return bodyId.IsNull() || !PhysicsScene::Of(world()).world.IsAwake(bodyId); }

void Rigidbody::WriteBack() {
    if (bodyId.IsNull()) return;
    BodyPose pose = PhysicsScene::Of(world()).world.GetBodyPose(bodyId);
    transform().SetPosition(pose.position);
    transform().SetRotation(pose.rotation);
}

void Rigidbody::Bind(Reflect<Rigidbody>& type) {
    DROPLET_FIELD(mass);
    DROPLET_FIELD(restitution);
    DROPLET_FIELD(friction);
}

}  // namespace droplet
