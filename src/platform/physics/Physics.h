#pragma once
#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace droplet {

class World;
class Collider;
class Rigidbody;

struct PhysicsHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0.0f;
};

// The game's view of physics: queries, the global layer-collision switches,
// gravity, and the frame's physics step that keeps colliders in line with
// their transforms and hands out trigger events.
class Physics {
public:
    // Sets the world's physics stage.
    static void Attach(World& world);
    // The physics step: sync moved colliders, raise trigger events from the
    // last frame's moves, step loose pieces and write their poses back.
    static void Step(World& world);
    // Brings the colliders changed since the last sync (moved, resized,
    // relayered) in line, before a character move, query or step.
    static void SyncColliders(World& world);

    static std::optional<PhysicsHit> Raycast(World& world, const Vec3& origin, const Vec3& direction,
                                             float maxDistance = 1e30f, uint32_t layerMask = DEFAULT_MASK,
                                             bool includeTriggers = false);
    static std::vector<Collider*> OverlapSphere(World& world, const Vec3& centre, float radius,
                                                uint32_t layerMask = DEFAULT_MASK, bool includeTriggers = false);

    // Global switches: they outlive scene loads and govern character moves,
    // triggers and loose pieces, not queries.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    static Vec3 gravity(World& world);
    static void SetGravity(World& world, const Vec3& g);
};

}  // namespace droplet
