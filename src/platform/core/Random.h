#pragma once
#include <cstdint>

namespace droplet {

// The engine's random generator (xoshiro128**), the same on every platform
// for the same seed. Game code draws through the world's instance.
class Random {
public:
    explicit Random(uint32_t seed = 1) { Seed(seed); }

    void Seed(uint32_t seed);
    // Next raw 32-bit value.
    uint32_t NextU32();
    // Uniform float in [min, max]; both ends can be drawn.
    float Range(float min, float max);
    // Uniform integer in [min, max - 1]; an empty range (max <= min) yields min.
    int Range(int min, int max);
    // Uniform float in [0, 1], both ends included.
    float Value();

private:
    static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

    uint32_t state[4];
};

// Inline: particles draw several numbers for each one they emit.

inline uint32_t Random::NextU32() {
    const uint32_t result = Rotl(state[1] * 5, 7) * 9;
    const uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

inline float Random::Value() {
    // 24 random bits over 2^24 - 1 steps, so that 0 and 1 are both reachable.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

inline float Random::Range(float min, float max) {
    const float t = Value();
    if (t >= 1.0f) return max;
    return min + (max - min) * t;
}

}  // namespace droplet
