/*
 * Checks what callers pass in, then hands the work to the collider set, character mover, rigid
 * body solver and trigger tracker held together in Impl. A controller or body has its own state
 * plus a collider in the shared set, which is how queries and triggers come to see it; the two
 * must be kept in step. Refused input is logged and leaves the world's objects where they were.
 * Removing or changing a collider also has to deal with its recorded trigger contacts and with
 * bodies asleep beside it. Move and StepBodies advance the objects, and StepTriggers then reports
 * the trigger events.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>

#include "platform/core/Assert.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/ColliderSet.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/LayerCollisionTable.h"
#include "platform/physics/RigidBodySolver.h"
#include "platform/physics/SlotArray.h"
#include "platform/physics/TriggerTracker.h"

namespace droplet {

namespace {

constexpr float MAX_MOVE_LENGTH = 10000.0f;  // metres in one Move
constexpr float MAX_BODY_STEP = 0.25f;      // seconds in one StepBodies
constexpr float MAX_RAY_DISTANCE = 1e7f;    // metres; longer rays are cut here
constexpr float WAKE_MARGIN = 0.05f;        // metres around a changed collider

std::string Text(float v) { return Format::Plain(v); }
std::string Text(glm::vec3 v) { return Format::Vector(v); }

bool AllFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Clamps `value` up to `low`, noting the change in `changes`.
void RaiseTo(float& value, float low, const char* name, std::string& changes) {
    // A NaN would fail this test and be overwritten, but the callers refuse non-finite settings
    // before they get here.
    if (value >= low) return;
    changes += std::string(" ") + name + " " + Text(value) + " raised to " + Text(low) + ";";
    value = low;
}

// Writes all the notes gathered for one object as a single line, or nothing when no value was
// changed. The trailing semicolon is removed from the caller's string.
void LogChanges(const char* what, std::string& changes) {
    if (changes.empty()) return;
    changes.pop_back();
    Log::Write(std::string("physics: ") + what + ":" + changes);
}

// An explosion's values are usable (else one log line says why not).
bool ExplosionUsable(float force, glm::vec3 centre, float radius, float upwardsModifier) {
    // The radius must be above 0 because Push divides by it. A negative force is accepted and
    // pulls bodies inwards.
    if (std::isfinite(force) && IsFinite(centre) && std::isfinite(radius) && std::isfinite(upwardsModifier) &&
        radius > 0.0f)
        return true;
    Log::Write("physics: AddExplosionForce refused: force " + Text(force) + ", centre " + Text(centre) + ", radius " +
               Text(radius) + " (needs finite values and a radius above 0)");
    return false;
}

// The explosion's push on one body: see PhysicsWorld::AddExplosionForce.
void Push(BodyState& b, float force, glm::vec3 centre, float radius, float upwardsModifier) {
    // Strength depends on the distance to the real centre, while the direction below is taken from
    // a centre lowered by upwardsModifier, so a positive modifier tilts the push upwards without
    // changing its size.
    const float distance = glm::length(b.position - centre);
    // Bodies at or beyond the radius are left alone and stay asleep; past it the falloff would
    // turn negative and pull.
    if (distance >= radius) return;
    glm::vec3 away = b.position - (centre - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(away);
    // A body exactly on the lowered centre has no direction to be pushed in, so it goes straight
    // up.
    away = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    // The push fades linearly to zero at the radius and is spread over a fixed time step. Force
    // 100, radius 10 and distance 5 give 50, which for a 2 kg body adds 25 * EXPLOSION_STEP to its
    // speed.
    b.velocity += away * (force * (1.0f - distance / radius) * PhysicsWorld::EXPLOSION_STEP * b.invMass);
    b.Wake();
}

}  // namespace

// The state behind one world. Controllers and bodies store the slot index of their collider, and
// that collider is added with its owner's kind and slot index, so the links run both ways and both
// ends must be removed together.
struct PhysicsWorld::Impl {
    ColliderSet colliders;
    SlotArray<ControllerState> controllers;
    SlotArray<BodyState> bodies;
    TriggerTracker triggers;
    CharacterMover mover;
    RigidBodySolver solver;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // The list StepTriggers returns by reference, refilled on each call.
    std::vector<TriggerEvent> events;
    // Scratch list of trigger slots met during a Move, kept here so its memory is reused.
    std::vector<uint32_t> touched;
    // The layer table version this world last saw; StepTriggers compares it to notice changes.
    uint32_t layerVersion = LayerCollisionTable::Version();

    // Finds a collider of any owner, for reading. The liveness result is used again after the
    // assert, so code that runs past a failed assert gets null instead of an entry that may now
    // belong to another collider.
    const ColliderEntry* AnyCollider(ColliderId id) const {
        const bool live = colliders.IsLive(id);
        DROPLET_ASSERT(live, "PhysicsWorld: stale or null collider id");
        return live ? &colliders[id.index1 - 1] : nullptr;
    }

    // A collider the caller may change directly: not a controller's or body's.
    ColliderEntry* FixedCollider(ColliderId id) {
        const bool live = colliders.IsLive(id);
        DROPLET_ASSERT(live, "PhysicsWorld: stale or null collider id");
        if (!live) return nullptr;
        ColliderEntry& c = colliders[id.index1 - 1];
        // Changing such a collider here would leave the pose, layer or sizes in its
        // ControllerState or BodyState out of step with it.
        DROPLET_ASSERT(c.owner == ColliderOwner::None,
                       "PhysicsWorld: a controller's or body's collider is changed through its controller or body");
        return c.owner == ColliderOwner::None ? &c : nullptr;
    }

    ControllerState* Controller(ControllerId id) {
        const bool live = controllers.IsLive(id.index1, id.generation);
        DROPLET_ASSERT(live, "PhysicsWorld: stale or null controller id");
        return live ? &controllers[id.index1 - 1] : nullptr;
    }
    const ControllerState* Controller(ControllerId id) const {
        // The lookup changes nothing, so the const version can borrow the other one.
        return const_cast<Impl*>(this)->Controller(id);
    }

    BodyState* Body(BodyId id) {
        const bool live = bodies.IsLive(id.index1, id.generation);
        DROPLET_ASSERT(live, "PhysicsWorld: stale or null body id");
        return live ? &bodies[id.index1 - 1] : nullptr;
    }
    const BodyState* Body(BodyId id) const { return const_cast<Impl*>(this)->Body(id); }

    // Wakes sleeping bodies whose box comes within WAKE_MARGIN of the given box, so that they
    // react to a change beside them. With the 0.05 m margin, a body resting 0.03 m above a removed
    // floor wakes, and one 0.2 m away sleeps on. It walks all body slots, so the cost grows with
    // their number.
    void WakeBodiesNear(const Aabb& box) {
        const Aabb reach = box.Expanded(WAKE_MARGIN);
        for (uint32_t i = 0; i < bodies.SlotCount(); ++i)
            if (bodies.IsAlive(i) && !bodies[i].awake && colliders[bodies[i].collider].bounds.Overlaps(reach))
                bodies[i].Wake();
    }

    // Gives a collider a new shape and wakes the bodies affected. The shape is a copy, so Sanitize
    // can adjust it freely, and a refused shape leaves the collider as it was.
    void Reshape(uint32_t index, PhysicsShape shape, const char* what) {
        if (!shape.Sanitize(what)) return;
        // Copied before SetShape replaces it. Bodies that leaned on the old place and bodies near
        // the new one both have to wake, so the union of the two boxes is used; it also covers the
        // space between them.
        const Aabb before = colliders[index].bounds;
        colliders.SetShape(index, shape);
        WakeBodiesNear(before.Union(colliders[index].bounds));
    }
};

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
PhysicsWorld::~PhysicsWorld() = default;

// --- Layer table ------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(uint32_t a, uint32_t b, bool ignore) {
    // The table lives outside Impl and is shared between worlds. A world is not told of a change;
    // it finds out by comparing versions in StepTriggers.
    LayerCollisionTable::SetIgnore(a, b, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(uint32_t a, uint32_t b) { return LayerCollisionTable::Ignores(a, b); }

void PhysicsWorld::ResetLayerCollisions() { LayerCollisionTable::Reset(); }

// Empties the world of colliders, controllers, bodies, trigger contacts and pending events, but
// keeps its gravity. The list last returned by StepTriggers is emptied too.
void PhysicsWorld::Clear() {
    impl->colliders.Clear();
    impl->controllers.Clear();
    impl->bodies.Clear();
    impl->triggers.Clear();
    impl->events.clear();
}

// --- Colliders ----------------------------------------------------------------

ColliderId PhysicsWorld::AddCollider(const ColliderDef& def) {
    // Queries shift the layer mask right by this number, and shifting a 32-bit value by 32 or more
    // is undefined.
    if (def.layer >= PHYSICS_LAYER_COUNT) {
        Log::Write("physics: refused a collider on layer " + std::to_string(def.layer) + ": layers go from 0 to 31");
        return {};
    }
    // Sanitize may clamp sizes or normalise the rotation, so it works on a copy of the caller's
    // definition.
    ColliderDef clean = def;
    if (!clean.shape.Sanitize(def.isTrigger ? "trigger collider" : "collider")) return {};
    const uint32_t index = impl->colliders.Add(clean, ColliderOwner::None, 0);
    return impl->colliders.IdOf(index);
}

void PhysicsWorld::RemoveCollider(ColliderId id) {
    if (!impl->FixedCollider(id)) return;
    const uint32_t index = id.index1 - 1;
    // Contacts and bounds are dealt with while the slot still holds this collider, since a later
    // collider may take the same slot. Bodies that rested on it must wake, or they would stay
    // hanging in the air.
    impl->triggers.Forget(index);
    impl->WakeBodiesNear(impl->colliders[index].bounds);
    impl->colliders.Remove(index);
}

// Does not assert, unlike the accessors, so this is the way to test an id that may have gone
// stale.
bool PhysicsWorld::IsValid(ColliderId id) const { return impl->colliders.IsLive(id); }

void PhysicsWorld::SetPose(ColliderId id, glm::vec3 centre, glm::quat rotation) {
    ColliderEntry* c = impl->FixedCollider(id);
    if (!c) return;
    // Reshape would refuse these values as well; testing them here gives a log line that names the
    // call.
    if (!IsFinite(centre) || !IsFinite(rotation)) {
        Log::Write("physics: SetPose refused: centre " + Text(centre) +
                   " or its rotation is NaN or infinite; the collider stays where it was");
        return;
    }
    // Sizes and type carry over and only the pose changes. The rotation need not be unit length,
    // as Reshape normalises it through Sanitize.
    PhysicsShape shape = c->shape;
    shape.centre = centre;
    shape.rotation = rotation;
    impl->Reshape(id.index1 - 1, shape, "collider moved by SetPose");
}

void PhysicsWorld::SetShape(ColliderId id, const PhysicsShape& shape) {
    if (!impl->FixedCollider(id)) return;
    impl->Reshape(id.index1 - 1, shape, "collider reshaped by SetShape");
}

PhysicsShape PhysicsWorld::GetShape(ColliderId id) const {
    const ColliderEntry* c = impl->AnyCollider(id);
    // A dead id gives a default shape, a sphere of radius 0.5 at the origin.
    return c ? c->shape : PhysicsShape{};
}

Aabb PhysicsWorld::GetBounds(ColliderId id) const {
    const ColliderEntry* c = impl->AnyCollider(id);
    return c ? c->bounds : Aabb{};
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    ColliderEntry* c = impl->FixedCollider(id);
    // Setting the current state again does nothing, so contacts are kept and no body is woken.
    if (!c || c->enabled == enabled) return;
    const uint32_t index = id.index1 - 1;
    // A disabled collider no longer holds anything up, so its contacts are dropped and bodies
    // resting on it wake while its bounds are still at hand.
    if (!enabled) {
        impl->triggers.Forget(index);
        impl->WakeBodiesNear(c->bounds);
    }
    impl->colliders.SetEnabled(index, enabled);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const ColliderEntry* c = impl->AnyCollider(id);
    return c && c->enabled;
}

void PhysicsWorld::SetLayer(ColliderId id, uint32_t layer) {
    ColliderEntry* c = impl->FixedCollider(id);
    if (!c) return;
    if (layer >= PHYSICS_LAYER_COUNT) {
        Log::Write("physics: SetLayer(" + std::to_string(layer) + ") refused: layers go from 0 to 31");
        return;
    }
    c->layer = layer;
    // The layer is written straight into the entry instead of through a method of the set, so the
    // set has to be told.
    impl->colliders.MarkDirty(id.index1 - 1);
    // Sleeping bodies nearby may now start or stop colliding with it.
    impl->WakeBodiesNear(c->bounds);
}

uint32_t PhysicsWorld::GetLayer(ColliderId id) const {
    const ColliderEntry* c = impl->AnyCollider(id);
    return c ? c->layer : 0;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool isTrigger) {
    ColliderEntry* c = impl->FixedCollider(id);
    if (!c || c->isTrigger == isTrigger) return;
    const uint32_t index = id.index1 - 1;
    // The collider is about to change sides in its trigger pairs, from the trigger to the one
    // touching it or back, so pairs recorded under the old role go first.
    impl->triggers.Forget(index);
    c->isTrigger = isTrigger;
    impl->colliders.MarkDirty(index);
    // A solid that becomes a trigger stops supporting the bodies on it, and a trigger that becomes
    // solid may now block them.
    impl->WakeBodiesNear(c->bounds);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const ColliderEntry* c = impl->AnyCollider(id);
    return c && c->isTrigger;
}

void PhysicsWorld::SetUserData(ColliderId id, uint64_t userData) {
    // Unlike the other setters this accepts the colliders of controllers and bodies too, since the
    // value plays no part in collision. The entry is looked up again because AnyCollider returns
    // it as const.
    if (!impl->AnyCollider(id)) return;
    impl->colliders[id.index1 - 1].userData = userData;
}

uint64_t PhysicsWorld::GetUserData(ColliderId id) const {
    const ColliderEntry* c = impl->AnyCollider(id);
    return c ? c->userData : 0;
}

// --- Queries --------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                uint32_t layerMask, bool includeTriggers) const {
    // Only NaN is refused for the distance; an infinite one is allowed and cut to MAX_RAY_DISTANCE
    // below.
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        Log::Write("physics: Raycast refused: origin " + Text(origin) + ", direction " + Text(direction) +
                   " or distance " + Text(maxDistance) + " is NaN or infinite");
        return std::nullopt;
    }
    const float length = glm::length(direction);
    // Written as a negated test so that a NaN length is refused along with a zero one.
    if (!(length > 1e-12f)) {
        Log::Write("physics: Raycast refused: the direction is zero");
        return std::nullopt;
    }
    // A zero or negative distance is a plain miss and is not logged.
    if (!(maxDistance > 0.0f)) return std::nullopt;
    // Normalised so that distances come out in metres whatever the length of the given direction.
    const glm::vec3 dir = direction / length;
    std::optional<RaycastHit> best;
    impl->colliders.RayCast(origin, dir, std::min(maxDistance, MAX_RAY_DISTANCE),
                            [&](uint32_t index, const ColliderEntry& c, float reach) {
                                // A collider is skipped when its layer's bit is off: DEFAULT_MASK
                                // has bit 2 clear, so layer 2 is passed over.
                                if (!((layerMask >> c.layer) & 1u) || (c.isTrigger && !includeTriggers)) return reach;
                                geometry::RayHit hit;
                                if (!geometry::Raycast(c.core, origin, dir, reach, hit)) return reach;
                                best = RaycastHit{impl->colliders.IdOf(index), origin + dir * hit.distance, hit.normal,
                                                  hit.distance};
                                return hit.distance;
                            });
    return best;
}

std::vector<ColliderId> PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, uint32_t layerMask,
                                                    bool includeTriggers) const {
    std::vector<ColliderId> out;
    OverlapSphere(centre, radius, out, layerMask, includeTriggers);
    return out;
}

// Adds to `out` without clearing it, so a caller reusing a vector must empty it first. Refused
// input leaves it untouched, and a radius of 0 tests a single point.
void PhysicsWorld::OverlapSphere(glm::vec3 centre, float radius, std::vector<ColliderId>& out, uint32_t layerMask,
                                 bool includeTriggers) const {
    if (!IsFinite(centre) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Write("physics: OverlapSphere refused: centre " + Text(centre) + " radius " + Text(radius) +
                   " (needs finite values and a radius of at least 0)");
        return;
    }
    const ShapeCore probe = ShapeCore::Point(centre, radius);
    const Aabb box = probe.Bounds();
    impl->colliders.Query(box, [&](uint32_t index, const ColliderEntry& c) {
        // The cheap layer, trigger and box tests run before the exact shape test. Each path
        // returns true, so no collider ends the search early.
        if (!((layerMask >> c.layer) & 1u) || (c.isTrigger && !includeTriggers) || !c.bounds.Overlaps(box)) return true;
        if (geometry::Overlap(probe, c.core)) out.push_back(impl->colliders.IdOf(index));
        return true;
    });
}

// --- Controllers ----------------------------------------------------------------

ControllerId PhysicsWorld::AddController(const ControllerDef& def) {
    // Non-finite settings are refused outright, while finite ones out of range are corrected
    // further down.
    if (!IsFinite(def.position) || !IsFinite(def.centre) ||
        !AllFinite({def.height, def.radius, def.skinWidth, def.stepOffset, def.slopeLimit})) {
        Log::Write("physics: refused a controller at " + Text(def.position) + ": a setting is NaN or infinite");
        return {};
    }
    if (def.layer >= PHYSICS_LAYER_COUNT) {
        Log::Write("physics: refused a controller on layer " + std::to_string(def.layer) + ": layers go from 0 to 31");
        return {};
    }
    ControllerState s;
    std::string changes;
    s.position = def.position;
    s.centre = def.centre;
    s.radius = def.radius;
    // The radius is settled first because the smallest allowed height is worked out from it.
    RaiseTo(s.radius, PhysicsShape::MIN_SIZE, "radius", changes);
    s.height = def.height;
    // Only a height of zero or less is worth a log line. With radius 0.5, height -1 is logged and
    // becomes 1, while height 0.6 silently becomes 1, a ball.
    if (s.height <= 0.0f) RaiseTo(s.height, 2.0f * s.radius, "height", changes);
    s.height = std::max(s.height, 2.0f * s.radius);
    s.skinWidth = def.skinWidth;
    RaiseTo(s.skinWidth, 0.001f, "skin width", changes);
    s.stepOffset = def.stepOffset;
    RaiseTo(s.stepOffset, 0.0f, "step offset", changes);
    float slope = def.slopeLimit;
    RaiseTo(slope, 0.0f, "slope limit", changes);
    if (slope > 90.0f) {
        changes += " slope limit " + Text(slope) + " lowered to 90;";
        slope = 90.0f;
    }
    // The cosine of the slope angle equals the y part of a unit normal on ground that steep: 45
    // degrees gives 0.707. The clamp keeps it off both ends, so 90 degrees gives 0.001 and 0
    // degrees gives 0.999.
    s.minGroundUp = glm::clamp(std::cos(glm::radians(slope)), 0.001f, 0.999f);
    s.layer = def.layer;
    LogChanges("controller settings", changes);

    // The slot is taken first because the collider needs its owner's index, and the state is
    // stored last because it needs the collider's index. The capsule goes straight to the set, not
    // through AddCollider, so the checks above stand in for Sanitize.
    const uint32_t index = impl->controllers.Allocate();
    ColliderDef capsule;
    capsule.shape = s.ShapeAt(s.position);
    capsule.layer = s.layer;
    capsule.userData = def.userData;
    s.collider = impl->colliders.Add(capsule, ColliderOwner::Controller, index);
    impl->controllers[index] = std::move(s);
    return {index + 1, impl->controllers.Generation(index)};
}

void PhysicsWorld::RemoveController(ControllerId id) {
    ControllerState* s = impl->Controller(id);
    if (!s) return;
    // The collider's index is kept in the controller's state, so the collider is cleaned up and
    // removed before the controller's slot is freed.
    impl->triggers.Forget(s->collider);
    impl->WakeBodiesNear(impl->colliders[s->collider].bounds);
    impl->colliders.Remove(s->collider);
    impl->controllers.Free(id.index1 - 1);
}

bool PhysicsWorld::IsValid(ControllerId id) const { return impl->controllers.IsLive(id.index1, id.generation); }

// Sweeps the controller through the world, then brings its collider, trigger contacts and reported
// velocity up to date. A dead id returns an empty result.
MoveResult PhysicsWorld::Move(ControllerId id, glm::vec3 displacement, float dt) {
    ControllerState* s = impl->Controller(id);
    if (!s) return {};
    MoveResult result;
    if (!IsFinite(displacement) || glm::length(displacement) > MAX_MOVE_LENGTH) {
        Log::Write("physics: Move refused: displacement " + Text(displacement) +
                   " is NaN, infinite or over 10 km; the controller stays where it is");
        // A refused move counts as standing still: no hits, flags or velocity. The grounded state
        // is kept, so one bad displacement does not make a standing character airborne.
        s->hits.clear();
        s->flags = COLLIDED_NONE;
        s->velocity = glm::vec3(0.0f);
        result.grounded = s->grounded;
        result.bounds = impl->colliders[s->collider].bounds;
        return result;
    }
    // A bad dt spoils only the velocity, so the move still goes ahead.
    const bool dtUsable = std::isfinite(dt) && dt > 0.0f;
    if (!dtUsable)
        Log::Write("physics: Move got dt " + Text(dt) + " (needs > 0): moved, but the velocity is reported as zero");

    // The mover changes s->position in place, so the starting point is saved to measure what was
    // really travelled.
    const glm::vec3 start = s->position;
    // The list is shared by all controllers of this world and still holds the triggers of the
    // previous move.
    impl->touched.clear();
    impl->mover.Move(*s, displacement, impl->colliders, impl->touched);
    // Queries and bounds read the collider, not the controller's state, so it must follow at once.
    impl->colliders.SetShape(s->collider, s->ShapeAt(s->position));
    // Passes on the triggers met along the way, since the final pose alone would not show one that
    // was crossed completely.
    for (uint32_t trigger : impl->touched) impl->triggers.RecordPassage(trigger, s->collider);

    result.displacement = s->position - start;
    // Based on the distance covered, not the one asked for: 0.1 m in 0.02 s is 5 m/s, and a
    // controller stopped by a wall reports zero.
    s->velocity = dtUsable ? result.displacement / dt : glm::vec3(0.0f);
    result.velocity = s->velocity;
    result.flags = s->flags;
    result.grounded = s->grounded;
    result.bounds = impl->colliders[s->collider].bounds;
    result.hits = s->hits;
    return result;
}

// Places the controller without a sweep: nothing blocks it and no triggers are recorded on the
// way. Its grounded state, flags, velocity and hits still describe the last Move.
void PhysicsWorld::SetControllerPosition(ControllerId id, glm::vec3 position) {
    ControllerState* s = impl->Controller(id);
    if (!s) return;
    if (!IsFinite(position)) {
        Log::Write("physics: SetControllerPosition refused: " + Text(position) + " is NaN or infinite");
        return;
    }
    s->position = position;
    impl->colliders.SetShape(s->collider, s->ShapeAt(position));
}

glm::vec3 PhysicsWorld::GetControllerPosition(ControllerId id) const {
    const ControllerState* s = impl->Controller(id);
    return s ? s->position : glm::vec3(0.0f);
}

// Answers from the last Move and does not probe the ground again.
bool PhysicsWorld::IsGrounded(ControllerId id) const {
    const ControllerState* s = impl->Controller(id);
    return s && s->grounded;
}

CollisionFlags PhysicsWorld::GetCollisionFlags(ControllerId id) const {
    const ControllerState* s = impl->Controller(id);
    return s ? s->flags : COLLIDED_NONE;
}

glm::vec3 PhysicsWorld::GetControllerVelocity(ControllerId id) const {
    const ControllerState* s = impl->Controller(id);
    return s ? s->velocity : glm::vec3(0.0f);
}

std::span<const ControllerHit> PhysicsWorld::GetControllerHits(ControllerId id) const {
    const ControllerState* s = impl->Controller(id);
    // A view of the controller's own list, not a copy.
    return s ? std::span<const ControllerHit>(s->hits) : std::span<const ControllerHit>();
}

Aabb PhysicsWorld::GetControllerBounds(ControllerId id) const {
    const ControllerState* s = impl->Controller(id);
    return s ? impl->colliders[s->collider].bounds : Aabb{};
}

ColliderId PhysicsWorld::GetControllerCollider(ControllerId id) const {
    const ControllerState* s = impl->Controller(id);
    return s ? impl->colliders.IdOf(s->collider) : ColliderId{};
}

// --- Bodies ---------------------------------------------------------------------

BodyId PhysicsWorld::AddBody(const BodyDef& def) {
    // The inertia worked out below covers only spheres and boxes.
    if (def.shape.type == ShapeType::Capsule) {
        Log::Write("physics: refused a body: only boxes and spheres can be rigid bodies");
        return {};
    }
    if (!IsFinite(def.velocity) || !IsFinite(def.angularVelocity) ||
        !AllFinite({def.mass, def.restitution, def.friction, def.linearDamping, def.angularDamping})) {
        Log::Write("physics: refused a body at " + Text(def.shape.centre) + ": a setting is NaN or infinite");
        return {};
    }
    if (def.layer >= PHYSICS_LAYER_COUNT) {
        Log::Write("physics: refused a body on layer " + std::to_string(def.layer) + ": layers go from 0 to 31");
        return {};
    }
    PhysicsShape shape = def.shape;
    // Besides refusing NaN, this brings the sizes up to MIN_SIZE, so the inertia is not zero when
    // it is inverted.
    if (!shape.Sanitize("body")) return {};

    BodyState b;
    std::string changes;
    b.mass = def.mass;
    // Keeps the mass above zero, as its inverse is taken below.
    RaiseTo(b.mass, 0.001f, "mass", changes);
    b.restitution = def.restitution;
    RaiseTo(b.restitution, 0.0f, "restitution", changes);
    if (b.restitution > 1.0f) {
        changes += " restitution " + Text(b.restitution) + " lowered to 1;";
        b.restitution = 1.0f;
    }
    b.friction = def.friction;
    RaiseTo(b.friction, 0.0f, "friction", changes);
    b.linearDamping = def.linearDamping;
    RaiseTo(b.linearDamping, 0.0f, "linear damping", changes);
    b.angularDamping = def.angularDamping;
    RaiseTo(b.angularDamping, 0.0f, "angular damping", changes);
    LogChanges("body settings", changes);

    b.type = shape.type;
    b.halfExtents = shape.halfExtents;
    b.radius = shape.radius;
    b.position = shape.centre;
    b.rotation = shape.rotation;
    b.velocity = def.velocity;
    b.angularVelocity = def.angularVelocity;
    b.layer = def.layer;
    b.invMass = 1.0f / b.mass;
    glm::vec3 inertia;
    if (b.type == ShapeType::Sphere) {
        // A solid sphere has 2/5 of mass times radius squared about each axis: 1 kg with radius
        // 0.5 gives 0.1, so its inverse is 10.
        inertia = glm::vec3(0.4f * b.mass * b.radius * b.radius);
    } else {
        // A solid box, with half extents in place of full sizes, which turns the usual 1/12 into
        // 1/3. For 3 kg and half extents (1, 2, 3) the result is (13, 10, 5) about the box's own
        // axes.
        const glm::vec3 h2 = b.halfExtents * b.halfExtents;
        inertia = b.mass / 3.0f * glm::vec3(h2.y + h2.z, h2.x + h2.z, h2.x + h2.y);
    }
    b.invInertia = 1.0f / inertia;

    // As with controllers, the slot comes first, then the collider that names it as owner, then
    // the finished state that holds the collider's index.
    const uint32_t index = impl->bodies.Allocate();
    ColliderDef collider;
    collider.shape = b.Shape();
    collider.layer = b.layer;
    collider.userData = def.userData;
    b.collider = impl->colliders.Add(collider, ColliderOwner::Body, index);
    impl->bodies[index] = b;
    return {index + 1, impl->bodies.Generation(index)};
}

void PhysicsWorld::RemoveBody(BodyId id) {
    BodyState* b = impl->Body(id);
    if (!b) return;
    // The collider goes first, while the body's state still holds its index.
    impl->triggers.Forget(b->collider);
    impl->colliders.Remove(b->collider);
    impl->bodies.Free(id.index1 - 1);
}

bool PhysicsWorld::IsValid(BodyId id) const { return impl->bodies.IsLive(id.index1, id.generation); }

BodyPose PhysicsWorld::GetBodyPose(BodyId id) const {
    const BodyState* b = impl->Body(id);
    return b ? BodyPose{b->position, b->rotation} : BodyPose{};
}

glm::vec3 PhysicsWorld::GetBodyVelocity(BodyId id) const {
    const BodyState* b = impl->Body(id);
    return b ? b->velocity : glm::vec3(0.0f);
}

void PhysicsWorld::SetBodyVelocity(BodyId id, glm::vec3 velocity) {
    BodyState* b = impl->Body(id);
    if (!b) return;
    if (!IsFinite(velocity)) {
        Log::Write("physics: SetBodyVelocity refused: " + Text(velocity) + " is NaN or infinite");
        return;
    }
    b->velocity = velocity;
    // Without this a sleeping body would keep its new velocity unused; setting zero wakes it as
    // well.
    b->Wake();
}

glm::vec3 PhysicsWorld::GetBodyAngularVelocity(BodyId id) const {
    const BodyState* b = impl->Body(id);
    return b ? b->angularVelocity : glm::vec3(0.0f);
}

void PhysicsWorld::SetBodyAngularVelocity(BodyId id, glm::vec3 angularVelocity) {
    BodyState* b = impl->Body(id);
    if (!b) return;
    if (!IsFinite(angularVelocity)) {
        Log::Write("physics: SetBodyAngularVelocity refused: " + Text(angularVelocity) + " is NaN or infinite");
        return;
    }
    b->angularVelocity = angularVelocity;
    // The spin needs the same wake-up as the linear velocity.
    b->Wake();
}

bool PhysicsWorld::IsAwake(BodyId id) const {
    const BodyState* b = impl->Body(id);
    return b && b->awake;
}

void PhysicsWorld::WakeBody(BodyId id) {
    if (BodyState* b = impl->Body(id)) b->Wake();
}

ColliderId PhysicsWorld::GetBodyCollider(BodyId id) const {
    const BodyState* b = impl->Body(id);
    return b ? impl->colliders.IdOf(b->collider) : ColliderId{};
}

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    if (!IsFinite(gravity)) {
        Log::Write("physics: SetGravity refused: " + Text(gravity) + " is NaN or infinite");
        return;
    }
    impl->gravity = gravity;
    // Sleeping bodies came to rest under the old gravity and must find a new balance.
    for (uint32_t i = 0; i < impl->bodies.SlotCount(); ++i)
        if (impl->bodies.IsAlive(i)) impl->bodies[i].Wake();
}

glm::vec3 PhysicsWorld::GetGravity() const { return impl->gravity; }

void PhysicsWorld::AddExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier) {
    if (!ExplosionUsable(force, centre, radius, upwardsModifier)) return;
    // Sleeping bodies are included; Push wakes only those inside the radius.
    for (uint32_t i = 0; i < impl->bodies.SlotCount(); ++i)
        if (impl->bodies.IsAlive(i)) Push(impl->bodies[i], force, centre, radius, upwardsModifier);
}

void PhysicsWorld::AddExplosionForce(BodyId id, float force, glm::vec3 centre, float radius, float upwardsModifier) {
    BodyState* b = impl->Body(id);
    // The same push for one body, which must still lie inside the radius to feel it.
    if (!b || !ExplosionUsable(force, centre, radius, upwardsModifier)) return;
    Push(*b, force, centre, radius, upwardsModifier);
}

void PhysicsWorld::StepBodies(float dt) {
    if (!std::isfinite(dt) || dt <= 0.0f) {
        Log::Write("physics: StepBodies refused dt " + Text(dt) + ": it must be above 0");
        return;
    }
    // A long frame is cut short, not split up: with a dt of 1 s the bodies advance by 0.25 s and
    // the rest is dropped.
    if (dt > MAX_BODY_STEP) {
        Log::Write("physics: StepBodies dt " + Text(dt) + " clamped to " + Text(MAX_BODY_STEP) + " s");
        dt = MAX_BODY_STEP;
    }
    impl->solver.Step(impl->bodies, impl->colliders, impl->gravity, dt);
}

// --- Triggers -------------------------------------------------------------------

const std::vector<TriggerEvent>& PhysicsWorld::StepTriggers() {
    impl->events.clear();
    const uint32_t version = LayerCollisionTable::Version();
    // A changed layer table can start or end contacts although no collider moved, so the tracker
    // is told. The version is stored right away, so each change is passed on once per world.
    const bool tableChanged = version != impl->layerVersion;
    impl->layerVersion = version;
    impl->triggers.Step(impl->colliders, tableChanged, impl->events);
    return impl->events;
}

}  // namespace droplet
