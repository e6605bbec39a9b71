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
    uint32_t state[4];
};

}  // namespace droplet
