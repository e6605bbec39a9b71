/*
 * Stores one bit per layer in each layer's mask and writes both masks on a change, so a pair reads
 * the same in either order.
 */
#include "platform/physics/LayerCollisionTable.h"

#include <string>

#include "platform/core/Log.h"

namespace droplet {

uint32_t LayerCollisionTable::ignoreMasks[32] = {};
uint32_t LayerCollisionTable::version = 0;

void LayerCollisionTable::SetIgnore(uint32_t a, uint32_t b, bool ignore) {
    if (a >= 32 || b >= 32) {
        Log::Write("physics: IgnoreLayerCollision(" + std::to_string(a) + ", " + std::to_string(b) +
                   ") refused: layers go from 0 to 31");
        return;
    }
    // Setting what is already set leaves version alone, so worlds watching it see no change.
    if (Ignores(a, b) == ignore) return;
    if (ignore) {
        ignoreMasks[a] |= 1u << b;
        ignoreMasks[b] |= 1u << a;
    } else {
        ignoreMasks[a] &= ~(1u << b);
        ignoreMasks[b] &= ~(1u << a);
    }
    ++version;
}

void LayerCollisionTable::Reset() {
    for (uint32_t& mask : ignoreMasks) mask = 0;
    ++version;
}

}  // namespace droplet
