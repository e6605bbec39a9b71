#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/AabbTree.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/SlotArray.h"

namespace droplet {

enum class ColliderOwner : uint8_t { None, Controller, Body };

// One collider as the world keeps it: the caller's shape plus the derived
// core and tight bounds.
struct ColliderEntry {
    PhysicsShape shape;
    ShapeCore core;
    Aabb bounds;
    uint64_t userData = 0;
    uint32_t layer = 0;
    int32_t proxy = AabbTree::NULL_NODE;  // null while disabled
    uint32_t ownerIndex = 0;              // controller or body slot
    ColliderOwner owner = ColliderOwner::None;
    bool isTrigger = false;
    bool enabled = true;
    bool dirty = false;  // queued for the next trigger step
};

// The world's colliders and the broad phase over the enabled ones. Internal
// to PhysicsWorld; shapes reaching it are already sanitised.
class ColliderSet {
public:
    // Returns the slot index.
    uint32_t Add(const ColliderDef& def, ColliderOwner owner, uint32_t ownerIndex);
    void Remove(uint32_t index);
    void Clear();

    bool IsLive(ColliderId id) const { return slots.IsLive(id.index1, id.generation); }
    bool IsAlive(uint32_t index) const { return slots.IsAlive(index); }
    ColliderId IdOf(uint32_t index) const { return {index + 1, slots.Generation(index)}; }
    ColliderEntry& operator[](uint32_t index) { return slots[index]; }
    const ColliderEntry& operator[](uint32_t index) const { return slots[index]; }
    uint32_t SlotCount() const { return slots.SlotCount(); }

    // Moves or resizes; updates the broad phase and queues a trigger check.
    void SetShape(uint32_t index, const PhysicsShape& shape);
    void SetEnabled(uint32_t index, bool enabled);
    // Queues the collider for the next trigger step.
    void MarkDirty(uint32_t index);
    // Colliders queued since the last TakeDirty (may hold dead or repeated slots).
    void TakeDirty(std::vector<uint32_t>& out);

    // callback(index, collider) for enabled colliders whose fat box overlaps
    // `box`; return false to stop.
    template <typename Callback>
    void Query(const Aabb& box, Callback&& callback) const {
        tree.Query(box, [&](uint32_t index) { return callback(index, slots[index]); });
    }
    // callback(index, collider, maxDistance) -> new maxDistance (see AabbTree::RayCast).
    template <typename Callback>
    void RayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance, Callback&& callback) const {
        tree.RayCast(origin, direction, maxDistance,
                     [&](uint32_t index, float maxDist) { return callback(index, slots[index], maxDist); });
    }

    const AabbTree& Tree() const { return tree; }

private:
    SlotArray<ColliderEntry> slots;
    AabbTree tree;
    std::vector<uint32_t> dirty;
};

}  // namespace droplet
