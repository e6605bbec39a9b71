#include "platform/core/Random.h"

namespace droplet {

namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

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

uint32_t Random::NextU32() {
    uint32_t result = Rotl(state[1] * 5, 7) * 9;
    uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so that 0 and 1 are both reachable.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::Range(float min, float max) {
    float t = Value();
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    uint64_t pick = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

}  // namespace droplet
