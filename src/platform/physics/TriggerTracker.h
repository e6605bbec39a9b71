#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/ColliderSet.h"
#include "platform/physics/PhysicsTypes.h"

namespace droplet {

// Which (trigger, other) pairs overlap, and the enter and exit events when
// that changes. "Other" is a solid collider, which includes the colliders of
// controllers and bodies; trigger-trigger pairs raise nothing. Overlaps only
// change when something moves, so each step re-tests the pairs already
// inside plus whatever colliders moved, appeared or changed since the last one.
class TriggerTracker {
public:
    // A move's path overlapped this trigger since the last step (slots).
    void RecordPassage(uint32_t trigger, uint32_t other);
    // Drops every pair with this collider, silently (removed or disabled).
    void Forget(uint32_t collider);
    void Clear();

    // Appends this step's events: exits of pairs that ended, then entries in
    // pair order, each passed-through pair's exit right after its entry.
    // recheckAll re-tests every collider (the layer table changed).
    void Step(ColliderSet& colliders, bool recheckAll, std::vector<TriggerEvent>& events);

    size_t ActivePairCount() const { return active.size(); }

private:
    static uint64_t Key(uint32_t trigger, uint32_t other) { return (uint64_t(trigger) << 32) | other; }
    static uint32_t TriggerOf(uint64_t key) { return uint32_t(key >> 32); }
    static uint32_t OtherOf(uint64_t key) { return uint32_t(key & 0xffffffffu); }
    static bool Overlapping(const ColliderSet& colliders, uint32_t trigger, uint32_t other);

    std::vector<uint64_t> active;  // sorted
    std::vector<uint64_t> passed;
    std::vector<uint64_t> current;
    std::vector<uint32_t> dirty;
    std::vector<uint8_t> changed;  // per collider slot, this step
};

}  // namespace droplet
