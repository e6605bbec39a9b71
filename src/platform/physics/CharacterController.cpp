/*
 * Keeps a scene object and its capsule in the physics world in step, in both directions. Move
 * sends a displacement to the world, writes the resulting position to the transform and then tells
 * the object's components what was hit; Sync carries a transform changed elsewhere the other way.
 * Both record the last agreed pose in placedAt and syncedVersion, so a move's own write is not
 * sent back.
 */
#include "platform/physics/CharacterController.h"

#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsScene.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void CharacterController::OnEnable() {
    ControllerDef def;
    def.position = transform().position();
    def.height = height;
    def.radius = radius;
    def.centre = offset;
    def.skinWidth = skinWidth;
    def.stepOffset = stepOffset;
    def.slopeLimit = slopeLimit;
    def.layer = static_cast<uint32_t>(gameObject().layer());
    def.userData = UserData();
    PhysicsWorld& pw = PhysicsScene::Of(world()).world;
    controllerId = pw.AddController(def);
    // A null controller leaves the collider id null as well; Move then refuses and Sync does
    // nothing.
    colliderId = controllerId.IsNull() ? ColliderId{} : pw.GetControllerCollider(controllerId);
    placedAt = def.position;
    syncedVersion = transform().version();
    Follow();
}

void CharacterController::OnDisable() {
    Unfollow();
    PhysicsWorld& pw = PhysicsScene::Of(world()).world;
    if (!controllerId.IsNull() && pw.IsValid(controllerId)) pw.RemoveController(controllerId);
    controllerId = {};
    colliderId = {};
    grounded = false;
    lastVelocity = Vec3(0.0f);
}

PhysicsShape CharacterController::WorldShape() const {
    // Rotation and scale do not enter: the capsule stays upright and its sizes are world units.
    return PhysicsShape::CapsuleAlong(transform().position() + offset, Vec3(0, 1, 0), height, radius);
}

void CharacterController::Sync(PhysicsWorld& pw) {
    // Someone moved the object by hand: the capsule follows without sweeping.
    const Transform& t = gameObject().transform();
    if (controllerId.IsNull() || t.version() == syncedVersion) return;
    syncedVersion = t.version();
    Vec3 p = t.position();
    // Turning or scaling the object changes the version too, but only a new position concerns the
    // capsule.
    if (p != placedAt) {
        pw.SetControllerPosition(controllerId, p);
        placedAt = p;
    }
}

CollisionFlags CharacterController::Move(const Vec3& motion) { return Move(motion, world().time.deltaTime()); }

CollisionFlags CharacterController::Move(const Vec3& motion, float seconds) {
    if (controllerId.IsNull() || !isActiveAndEnabled()) {
        Log::Write("CharacterController.Move on '" + name() + "' while disabled: ignored");
        return COLLIDED_NONE;
    }
    // Waiting changes go first, this controller's own included. Otherwise the move would start
    // from the old spot and SetPosition below would undo a placement made by hand.
    Physics::SyncColliders(world());
    PhysicsWorld& pw = PhysicsScene::Of(world()).world;
    MoveResult r = pw.Move(controllerId, motion, seconds);
    grounded = r.grounded;
    flags = r.flags;
    lastVelocity = r.velocity;
    placedAt = pw.GetControllerPosition(controllerId);
    transform().SetPosition(placedAt);
    syncedVersion = transform().version();
    // Copy the hits first: a handler may move this controller again.
    std::vector<ControllerColliderHit> hits;
    hits.reserve(r.hits.size());
    for (const ControllerHit& h : r.hits) {
        Collider* other = Collider::FromUserData(pw.GetUserData(h.collider));
        if (!other) continue;
        hits.push_back({this, other, &other->gameObject(), h.point, h.normal, h.moveDirection, h.moveLength});
    }
    Ref<CharacterController> self = this;
    World::Lock lock(world());
    for (const ControllerColliderHit& hit : hits) {
        // A handler may destroy this controller or a touched collider, so both are tested again
        // before each hit.
        if (!self || !Ref<Collider>(hit.collider)) break;
        const auto& comps = gameObject().components();
        // By index, with the size read again each time, as a handler may add components and so
        // invalidate iterators.
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i]->isActiveAndEnabled()) comps[i]->OnControllerColliderHit(hit);
    }
    return flags;
}

void CharacterController::Bind(Reflect<CharacterController>& type) {
    type.Field("center", &CharacterController::offset);
    DROPLET_FIELD(height);
    DROPLET_FIELD(radius);
    DROPLET_FIELD(skinWidth);
    DROPLET_FIELD(stepOffset);
    DROPLET_FIELD(slopeLimit);
}

}  // namespace droplet
