#pragma once
#include <cstdint>
#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Aabb.h"
#include "platform/physics/PhysicsShape.h"

namespace droplet {

constexpr uint32_t PHYSICS_LAYER_COUNT = 32;
constexpr uint32_t ALL_LAYERS = 0xffffffffu;
// What queries see unless told otherwise: every layer but layer 2.
constexpr uint32_t DEFAULT_MASK = ALL_LAYERS & ~(1u << 2);

// A handle into a PhysicsWorld, Box2D style: index1 is the slot index plus
// one, so a zeroed handle is null; the generation tells a stale handle from
// the current owner of a reused slot. Handles of one world mean nothing in another.
template <typename Tag>
struct PhysicsHandle {
    uint32_t index1 = 0;
    uint32_t generation = 0;

    bool IsNull() const { return index1 == 0; }
    bool operator==(const PhysicsHandle&) const = default;
};

struct ColliderTag;
struct ControllerTag;
struct BodyTag;
using ColliderId = PhysicsHandle<ColliderTag>;
using ControllerId = PhysicsHandle<ControllerTag>;
using BodyId = PhysicsHandle<BodyTag>;

// A fixed collider: static scenery, a wall, a pickup trigger. The shape is in
// world space; the caller moves it with PhysicsWorld::SetPose.
struct ColliderDef {
    PhysicsShape shape;
    uint32_t layer = 0;      // 0..31
    bool isTrigger = false;  // triggers raise events and are passed through
    bool enabled = true;     // a disabled collider is invisible to everything
    uint64_t userData = 0;   // the caller's own value, handed back untouched
};

// A capsule character moved by PhysicsWorld::Move. Sizes in metres.
struct ControllerDef {
    glm::vec3 position{0.0f};           // the controller's origin in world space
    float height = 2.0f;                // end to end, raised to 2 * radius when shorter
    float radius = 0.5f;
    glm::vec3 centre{0.0f, 1.0f, 0.0f};  // capsule centre relative to position; the default
                                         // puts the bottom of a 2 m capsule at position
    float skinWidth = 0.08f;            // the move stops this far from solid surfaces
    float stepOffset = 0.3f;            // ledges up to this height are stepped onto
    float slopeLimit = 45.0f;           // degrees; steeper ground is not climbed
    uint32_t layer = 0;                 // the controller's collider layer
    uint64_t userData = 0;              // stored on the controller's collider
};

// A loose piece: a box or sphere that falls, bounces and sleeps. Its shape
// gives its starting pose; afterwards the world owns the pose.
struct BodyDef {
    PhysicsShape shape;                    // box or sphere (a capsule is refused)
    float mass = 1.0f;                     // kg
    glm::vec3 velocity{0.0f};              // m/s
    glm::vec3 angularVelocity{0.0f};       // rad/s, world axes
    float restitution = 0.2f;              // 0 = no bounce, 1 = full bounce
    float friction = 0.6f;                 // Coulomb coefficient
    float linearDamping = 0.05f;           // per second
    float angularDamping = 0.1f;           // per second
    uint32_t layer = 0;
    uint64_t userData = 0;                 // stored on the body's collider
};

struct BodyPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{};
};

struct RaycastHit {
    ColliderId collider;
    glm::vec3 point{0.0f};   // on the collider's surface
    glm::vec3 normal{0.0f};  // unit, facing the ray's origin side
    float distance = 0.0f;   // from the ray's origin, metres
};

// Which parts of a controller's capsule touched something during a move.
using CollisionFlags = uint8_t;
constexpr CollisionFlags COLLIDED_NONE = 0;
constexpr CollisionFlags COLLIDED_SIDES = 1;
constexpr CollisionFlags COLLIDED_ABOVE = 2;
constexpr CollisionFlags COLLIDED_BELOW = 4;

// One solid collider a controller touched during a move (its first contact).
struct ControllerHit {
    ColliderId collider;
    glm::vec3 point{0.0f};          // contact on the collider's surface
    glm::vec3 normal{0.0f};         // unit, from the collider towards the controller
    glm::vec3 moveDirection{0.0f};  // unit direction of the sweep that made the contact
    float moveLength = 0.0f;        // length of that sweep, metres
};

struct MoveResult {
    glm::vec3 displacement{0.0f};  // what the controller actually moved
    glm::vec3 velocity{0.0f};      // displacement / dt, zero when dt was refused
    CollisionFlags flags = COLLIDED_NONE;
    bool grounded = false;         // touched from below during this move
    Aabb bounds;                   // the capsule's world box after the move
    // Every solid collider touched, each once. Valid until this controller
    // moves again or is removed.
    std::span<const ControllerHit> hits;
};

enum class TriggerEventType : uint8_t { Enter, Exit };

// `other` is a collider: a solid collider, or the collider of a controller or body
// (see PhysicsWorld::GetControllerCollider / GetBodyCollider).
struct TriggerEvent {
    TriggerEventType type = TriggerEventType::Enter;
    ColliderId trigger;
    ColliderId other;
};

}  // namespace droplet
