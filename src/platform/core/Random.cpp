/*
 * Expands a seed into the generator's four state words and maps raw draws to integers.
 */
#include "platform/core/Random.h"

namespace droplet {

namespace {
// splitmix32 spreads a small seed over the whole state.
uint32_t SplitMix(uint32_t& x) {
    uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}
}  // namespace

void Random::Seed(uint32_t seed) {
    for (auto& s : state) s = SplitMix(seed);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // The high half of the product stays below span: with span 6, a draw of 0x80000000 gives 3.
    uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

}  // namespace droplet
