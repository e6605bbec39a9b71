/*
 * Turns overlaps between triggers and solid colliders into enter and exit events, one step at a
 * time. Passages recorded between steps gather in passed; Step then rebuilds current from the last
 * step's active pairs and the colliders that changed, and compares the sorted lists to find what
 * began and what ended. Finally current becomes active and passed is emptied.
 */
#include "platform/physics/TriggerTracker.h"

#include <algorithm>

#include "platform/physics/LayerCollisionTable.h"

namespace droplet {

namespace {

void SortUnique(std::vector<uint64_t>& keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

}  // namespace

void TriggerTracker::RecordPassage(uint32_t trigger, uint32_t other) { passed.push_back(Key(trigger, other)); }

// Pairs are stored by slot, so without this a collider that later reuses the slot would inherit
// the old one's pairs.
void TriggerTracker::Forget(uint32_t collider) {
    auto involves = [collider](uint64_t key) { return TriggerOf(key) == collider || OtherOf(key) == collider; };
    active.erase(std::remove_if(active.begin(), active.end(), involves), active.end());
    passed.erase(std::remove_if(passed.begin(), passed.end(), involves), passed.end());
}

void TriggerTracker::Clear() {
    active.clear();
    passed.clear();
    current.clear();
}

// The roles matter: swapped arguments give false, as do a dead slot and a disabled collider.
bool TriggerTracker::Overlapping(const ColliderSet& colliders, uint32_t trigger, uint32_t other) {
    if (!colliders.IsAlive(trigger) || !colliders.IsAlive(other)) return false;
    const ColliderEntry& t = colliders[trigger];
    const ColliderEntry& o = colliders[other];
    if (!t.enabled || !o.enabled || !t.isTrigger || o.isTrigger || LayerCollisionTable::Ignores(t.layer, o.layer))
        return false;
    return t.bounds.Overlaps(o.bounds) && geometry::Overlap(t.core, o.core);
}

void TriggerTracker::Step(ColliderSet& colliders, bool recheckAll, std::vector<TriggerEvent>& events) {
    colliders.TakeDirty(dirty);
    if (recheckAll) {
        dirty.clear();
        for (uint32_t i = 0; i < colliders.SlotCount(); ++i) dirty.push_back(i);
    }
    changed.assign(colliders.SlotCount(), 0);
    for (uint32_t index : dirty) changed[index] = 1;

    // Pairs already inside stay inside unless one of the two changed.
    current.clear();
    for (uint64_t key : active) {
        const uint32_t trigger = TriggerOf(key), other = OtherOf(key);
        if ((!changed[trigger] && !changed[other]) || Overlapping(colliders, trigger, other)) current.push_back(key);
    }
    for (uint32_t index : dirty) {
        // With recheckAll the list also holds dead slots. A disabled collider starts no query, and
        // its old pairs have already failed Overlapping above.
        if (!colliders.IsAlive(index) || !colliders[index].enabled) continue;
        const ColliderEntry& moved = colliders[index];
        colliders.Query(moved.bounds, [&](uint32_t near, const ColliderEntry& c) {
            if (near == index || c.isTrigger == moved.isTrigger) return true;
            const uint32_t trigger = moved.isTrigger ? index : near;
            const uint32_t other = moved.isTrigger ? near : index;
            if (Overlapping(colliders, trigger, other)) current.push_back(Key(trigger, other));
            return true;
        });
    }
    // A pair can turn up from active and again from the query of either collider; a duplicate left
    // in would raise its Enter twice.
    SortUnique(current);
    SortUnique(passed);

    auto emit = [&](TriggerEventType type, uint64_t key) {
        events.push_back({type, colliders.IdOf(TriggerOf(key)), colliders.IdOf(OtherOf(key))});
    };
    // All three lists are sorted, so each question below is a merge step.
    for (size_t a = 0, c = 0; a < active.size(); ++a) {
        while (c < current.size() && current[c] < active[a]) ++c;
        if (c == current.size() || current[c] != active[a]) emit(TriggerEventType::Exit, active[a]);
    }
    // Entries from current overlaps and from passages, in key order.
    size_t c = 0, p = 0, a = 0;
    while (c < current.size() || p < passed.size()) {
        // On a tie the current overlap wins, so a pair passed through and still inside gets no
        // Exit.
        const bool fromCurrent = p == passed.size() || (c < current.size() && current[c] <= passed[p]);
        const uint64_t key = fromCurrent ? current[c] : passed[p];
        const bool stillInside = fromCurrent;
        if (fromCurrent) ++c;
        while (p < passed.size() && passed[p] == key) ++p;
        while (a < active.size() && active[a] < key) ++a;
        // A pair from the last step never enters again; if it ended, the loop above sent its Exit.
        // With active {1, 2}, current {2, 3} and passed {4}, the events are Exit 1, Enter 3, Enter
        // 4, Exit 4.
        if (a < active.size() && active[a] == key) continue;
        emit(TriggerEventType::Enter, key);
        if (!stillInside) emit(TriggerEventType::Exit, key);
    }

    active.swap(current);
    passed.clear();
}

}  // namespace droplet
