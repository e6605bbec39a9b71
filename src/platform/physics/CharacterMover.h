#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/ColliderSet.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/ShapeSweep.h"

namespace droplet {

// A controller as the world keeps it. Sizes are already clamped.
struct ControllerState {
    uint32_t collider = 0;  // slot of its capsule collider
    glm::vec3 position{0.0f};
    float height = 2.0f;
    float radius = 0.5f;
    glm::vec3 centre{0.0f, 1.0f, 0.0f};
    float skinWidth = 0.08f;
    float stepOffset = 0.3f;
    float minGroundUp = 0.7071f;  // cosine of the slope limit
    uint32_t layer = 0;

    bool grounded = false;
    CollisionFlags flags = COLLIDED_NONE;
    glm::vec3 velocity{0.0f};
    std::vector<ControllerHit> hits;

    // The capsule (radius = radius) with the controller at `at`.
    ShapeCore CapsuleAt(glm::vec3 at) const;
    PhysicsShape ShapeAt(glm::vec3 at) const;
};

// Collide-and-slide for a capsule: sweeps the whole displacement, stops
// skinWidth short of solid colliders, slides the rest along the contact plane
// (a few times), steps onto ledges up to stepOffset and refuses to walk up
// ground steeper than the slope limit. Used by PhysicsWorld::Move; holds only
// scratch space between calls.
class CharacterMover {
public:
    // Moves state.position and fills state.hits, flags and grounded (not
    // velocity). Appends the slots of triggers the capsule overlapped anywhere
    // on its path to triggersTouched (repeats possible).
    void Move(ControllerState& state, glm::vec3 displacement, const ColliderSet& colliders,
              std::vector<uint32_t>& triggersTouched);

private:
    struct Contact {
        uint32_t collider;
        geometry::SweepHit hit;
        glm::vec3 moveDirection;
        float moveLength;
    };
    // One candidate route for the move: its contacts and the capsule
    // positions it passes through, in order (the last one is where it ends).
    struct Path {
        std::vector<Contact> contacts;
        std::vector<glm::vec3> waypoints;
        bool blockedBySide = false;  // met something too steep to walk on
        bool touchedGround = false;
        void Reset(glm::vec3 start);
        glm::vec3 End() const { return waypoints.back(); }
    };

    // A collider near the move, with the broad phase's box of it.
    struct Near {
        uint32_t index;
        Aabb fat;
    };

    // Walks the broad phase once for a box round the whole move.
    void GatherNear(const Aabb& box);
    // ColliderSet::Query for a box inside the gathered one, from the
    // colliders gathered: the same colliders in the same order, as a walk
    // meets a tree's leaves in one order whatever the box. Any other box
    // walks the tree.
    template <typename Callback>
    void QueryNear(const Aabb& box, Callback&& callback) const;
    bool IsObstacle(uint32_t index, const ColliderEntry& c) const;
    bool SweepNearest(glm::vec3 from, glm::vec3 displacement, geometry::SweepHit& hit, uint32_t& collider) const;
    glm::vec3 Depenetrate(glm::vec3 position) const;
    void AddContact(Path& path, uint32_t collider, const geometry::SweepHit& hit, glm::vec3 displacement) const;
    void Slide(glm::vec3 start, glm::vec3 displacement, bool horizontalOnly, Path& path) const;
    bool Step(glm::vec3 start, glm::vec3 displacement, Path& path) const;
    void CollectTriggers(const Path& path, std::vector<uint32_t>& out) const;

    const ColliderSet* colliders = nullptr;
    const ControllerState* state = nullptr;
    std::vector<Near> near;
    Aabb nearBox;
    Path plain;
    Path stepped;
};

}  // namespace droplet
