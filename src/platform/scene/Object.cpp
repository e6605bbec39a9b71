/*
 * Hands out and recycles the slots behind handles; raising the generation on release makes old
 * handles to a reused slot resolve to null.
 */
#include "platform/scene/Object.h"

namespace droplet {

std::vector<HandleTable::Slot> HandleTable::slots(1);
std::vector<uint32_t> HandleTable::freeSlots;

Handle HandleTable::Allocate(Object* object) {
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void HandleTable::Release(Handle handle) {
    // After Invalidate the destructor passes an empty handle, which ends here.
    if (handle.index == 0 || handle.index >= slots.size()) return;
    Slot& s = slots[handle.index];
    if (s.generation != handle.generation) return;
    s.object = nullptr;
    ++s.generation;
    // On wrap-around skips 0, an empty handle's generation.
    if (s.generation == 0) s.generation = 1;
    freeSlots.push_back(handle.index);
}

}  // namespace droplet
