/*
 * Keeps colliders in slots, mirrors the enabled ones as proxies in the broad-phase tree, and
 * queues changed ones for the next trigger step. A collider's dirty flag keeps it from being
 * queued twice until TakeDirty hands the queue over and lowers the flags.
 */
#include "platform/physics/ColliderSet.h"

namespace droplet {

uint32_t ColliderSet::Add(const ColliderDef& def, ColliderOwner owner, uint32_t ownerIndex) {
    const uint32_t index = slots.Allocate();
    ColliderEntry& c = slots[index];
    c.shape = def.shape;
    c.core = ShapeCore::FromShape(def.shape);
    c.bounds = c.core.Bounds();
    c.userData = def.userData;
    c.layer = def.layer;
    c.owner = owner;
    c.ownerIndex = ownerIndex;
    c.isTrigger = def.isTrigger;
    c.enabled = def.enabled;
    if (c.enabled) c.proxy = tree.CreateProxy(c.bounds, index);
    MarkDirty(index);
    return index;
}

void ColliderSet::Remove(uint32_t index) {
    ColliderEntry& c = slots[index];
    // A disabled collider has no proxy, so there is nothing in the tree to destroy.
    if (c.proxy != AabbTree::NULL_NODE) tree.DestroyProxy(c.proxy);
    c.proxy = AabbTree::NULL_NODE;
    slots.Free(index);
}

void ColliderSet::Clear() {
    slots.Clear();
    tree.Clear();
    dirty.clear();
}

void ColliderSet::SetShape(uint32_t index, const PhysicsShape& shape) {
    ColliderEntry& c = slots[index];
    c.shape = shape;
    c.core = ShapeCore::FromShape(shape);
    c.bounds = c.core.Bounds();
    if (c.proxy != AabbTree::NULL_NODE) tree.MoveProxy(c.proxy, c.bounds);
    MarkDirty(index);
}

void ColliderSet::SetEnabled(uint32_t index, bool enabled) {
    ColliderEntry& c = slots[index];
    if (c.enabled == enabled) return;
    c.enabled = enabled;
    if (enabled) {
        // SetShape refreshes bounds even while disabled, so the new proxy starts at the current
        // place.
        c.proxy = tree.CreateProxy(c.bounds, index);
        MarkDirty(index);
    } else {
        tree.DestroyProxy(c.proxy);
        c.proxy = AabbTree::NULL_NODE;
    }
}

void ColliderSet::MarkDirty(uint32_t index) {
    ColliderEntry& c = slots[index];
    if (c.dirty) return;
    c.dirty = true;
    dirty.push_back(index);
}

void ColliderSet::TakeDirty(std::vector<uint32_t>& out) {
    // Swapping recycles the caller's buffer as the next queue; whatever it held is dropped by the
    // clear.
    out.swap(dirty);
    dirty.clear();
    for (uint32_t index : out)
        if (slots.IsAlive(index)) slots[index].dirty = false;
}

}  // namespace droplet
