#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace droplet {

// A small kinematic physics world: fixed colliders (moved by the caller),
// capsule character controllers, loose rigid pieces, trigger events and
// queries. It knows nothing about game objects; ids and userData link back.
//
// Each frame, the owner calls StepTriggers() first, then moves controllers,
// then StepBodies(dt). Everything is in metres and seconds, y up.
// Handles become stale when their object is removed or the world is cleared;
// passing a stale or null handle is a programmer's mistake and stops on an
// assertion (check IsValid when unsure). Main thread only.
//
// Bad data (NaN, infinite, zero or negative sizes or dt) never produces NaN:
// it is clamped or refused with one log line saying which.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- The global layer-collision table (outlives every world) ---------
    // Layers 0..31; all pairs collide by default. Governs moves, triggers and bodies, not queries.
    static void IgnoreLayerCollision(uint32_t a, uint32_t b, bool ignore = true);
    static bool GetIgnoreLayerCollision(uint32_t a, uint32_t b);
    // Every pair collides again (tests, a fresh start).
    static void ResetLayerCollisions();

    // Removes everything without events; all handles become stale. Gravity stays.
    void Clear();

    // --- Colliders ---------------------------------------------------------
    // Sizes at or below zero are clamped to PhysicsShape::MIN_SIZE (logged); a
    // NaN/infinite shape or a layer above 31 is refused: the id is null.
    ColliderId AddCollider(const ColliderDef& def);
    // Drops the collider's trigger pairs silently and wakes bodies resting on it.
    void RemoveCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    // Moves a fixed collider (not a controller's or body's); cheap when the
    // move is small. Wakes bodies touching its old or new place.
    void SetPose(ColliderId id, glm::vec3 centre, glm::quat rotation);
    void SetShape(ColliderId id, const PhysicsShape& shape);
    PhysicsShape GetShape(ColliderId id) const;
    Aabb GetBounds(ColliderId id) const;
    // Disabling drops its trigger pairs silently, like removal.
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    void SetLayer(ColliderId id, uint32_t layer);
    uint32_t GetLayer(ColliderId id) const;
    void SetTrigger(ColliderId id, bool isTrigger);
    bool IsTrigger(ColliderId id) const;
    void SetUserData(ColliderId id, uint64_t userData);
    uint64_t GetUserData(ColliderId id) const;

    // --- Queries (ignore the layer table) ---------------------------------
    // The nearest hit within maxDistance (infinite allowed) on the mask's
    // layers. A collider the ray starts inside is not hit.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      uint32_t layerMask = DEFAULT_MASK, bool includeTriggers = false) const;
    // Colliders touching the sphere. The second form appends to `out` (no allocation once warm).
    std::vector<ColliderId> OverlapSphere(glm::vec3 centre, float radius, uint32_t layerMask = DEFAULT_MASK,
                                          bool includeTriggers = false) const;
    void OverlapSphere(glm::vec3 centre, float radius, std::vector<ColliderId>& out, uint32_t layerMask = DEFAULT_MASK,
                       bool includeTriggers = false) const;

    // --- Character controllers -------------------------------------------
    // Radius and skin are raised to at least 0.001 m, height to 2 * radius,
    // step offset to 0, slope limit kept within 0..90 degrees (each logged);
    // a NaN/infinite value or a layer above 31 is refused: the id is null.
    ControllerId AddController(const ControllerDef& def);
    void RemoveController(ControllerId id);
    bool IsValid(ControllerId id) const;
    // Collides and slides along the whole displacement (metres) this frame;
    // dt (seconds) only gives the velocity. A NaN/infinite displacement, or
    // one over 10 km, is refused (no move); a dt that is not > 0 moves but
    // reports zero velocity. Both log one line.
    MoveResult Move(ControllerId id, glm::vec3 displacement, float dt);
    // Teleports without sweeping; raises no trigger passage on the way.
    void SetControllerPosition(ControllerId id, glm::vec3 position);
    glm::vec3 GetControllerPosition(ControllerId id) const;
    // State kept from the last Move.
    bool IsGrounded(ControllerId id) const;
    CollisionFlags GetCollisionFlags(ControllerId id) const;
    glm::vec3 GetControllerVelocity(ControllerId id) const;
    std::span<const ControllerHit> GetControllerHits(ControllerId id) const;
    Aabb GetControllerBounds(ControllerId id) const;
    // The capsule collider that stands for the controller in queries and trigger events.
    ColliderId GetControllerCollider(ControllerId id) const;

    // --- Rigid bodies -------------------------------------------------------
    // Box or sphere; mass raised to at least 0.001 kg, restitution kept in
    // 0..1, friction and damping at least 0 (each logged). A capsule, a
    // NaN/infinite value or a layer above 31 is refused: the id is null.
    BodyId AddBody(const BodyDef& def);
    void RemoveBody(BodyId id);
    bool IsValid(BodyId id) const;
    BodyPose GetBodyPose(BodyId id) const;
    glm::vec3 GetBodyVelocity(BodyId id) const;
    // Setting a velocity wakes the body.
    void SetBodyVelocity(BodyId id, glm::vec3 velocity);
    glm::vec3 GetBodyAngularVelocity(BodyId id) const;
    void SetBodyAngularVelocity(BodyId id, glm::vec3 angularVelocity);
    bool IsAwake(BodyId id) const;
    void WakeBody(BodyId id);
    ColliderId GetBodyCollider(BodyId id) const;

    // Default (0, -9.81, 0) m/s^2.
    void SetGravity(glm::vec3 gravity);
    glm::vec3 GetGravity() const;

    // Seconds an explosion's force acts for.
    static constexpr float EXPLOSION_STEP = 0.02f;
    // A push away from `centre` acting as a force (newtons) over one
    // EXPLOSION_STEP, falling off linearly to zero at `radius`: a body whose
    // centre is at distance d < radius gains
    // force * (1 - d / radius) * EXPLOSION_STEP / mass m/s. The direction is
    // taken from a point upwardsModifier metres below the centre (lifts
    // pieces); the distance from the centre itself. Wakes what it pushes.
    // Non-finite values or a radius not above 0 are refused (logged).
    void AddExplosionForce(float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f);
    // The same push on one body only.
    void AddExplosionForce(BodyId id, float force, glm::vec3 centre, float radius, float upwardsModifier = 0.0f);
    // Advances awake bodies by dt seconds in substeps of at most 0.02 s; dt
    // not > 0 is refused, dt over 0.25 s is clamped (both logged).
    void StepBodies(float dt);

    // --- Triggers -----------------------------------------------------------
    // Call once per frame at the start of the physics step. Returns the enter
    // and exit events since the last call, from current overlaps plus every
    // trigger a move passed through. Valid until the next call or Clear.
    const std::vector<TriggerEvent>& StepTriggers();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace droplet
