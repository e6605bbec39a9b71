#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Assert.h"

namespace droplet {

// Storage behind the physics handles: slots are reused, and a slot's
// generation changes each time it is freed, so an old handle to a reused
// slot is recognised as stale. Generations start at 1, so a zeroed handle
// never matches. Freed slots are reused last-in first-out (deterministic).
template <typename T>
class SlotArray {
public:
    // Returns the index of a fresh, value-initialised slot.
    uint32_t Allocate() {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
            items[index] = T{};
        } else {
            index = static_cast<uint32_t>(items.size());
            items.emplace_back();
            generations.push_back(1);
            alive.push_back(0);
        }
        alive[index] = 1;
        ++liveCount;
        return index;
    }

    void Free(uint32_t index) {
        DROPLET_ASSERT(IsAlive(index), "SlotArray: freeing a dead slot");
        alive[index] = 0;
        ++generations[index];
        freeList.push_back(index);
        --liveCount;
    }

    // index1 is the slot index plus one, as stored in handles.
    bool IsLive(uint32_t index1, uint32_t generation) const {
        return index1 != 0 && index1 <= items.size() && alive[index1 - 1] && generations[index1 - 1] == generation;
    }
    bool IsAlive(uint32_t index) const { return index < items.size() && alive[index]; }
    uint32_t Generation(uint32_t index) const { return generations[index]; }

    T& operator[](uint32_t index) { return items[index]; }
    const T& operator[](uint32_t index) const { return items[index]; }

    // Number of slots ever made, alive or not; iterate with IsAlive.
    uint32_t SlotCount() const { return static_cast<uint32_t>(items.size()); }
    uint32_t LiveCount() const { return liveCount; }

    // Frees every slot; old handles become stale.
    void Clear() {
        for (uint32_t i = 0; i < items.size(); ++i)
            if (alive[i]) Free(i);
    }

private:
    std::vector<T> items;
    std::vector<uint32_t> generations;
    std::vector<uint8_t> alive;
    std::vector<uint32_t> freeList;
    uint32_t liveCount = 0;
};

}  // namespace droplet
