/*
 * Derives coefficients in Set and runs samples through two state values in Process. Set must come
 * first: with the initial zero coefficients, low and band stay at 0.
 */
#include "content/SynthFilter.h"

#include <algorithm>
#include <cmath>

namespace droplet {

void SynthFilter::Set(float cutoffHz, float q, int sampleRate) {
    // The tangent below grows without bound towards half the sample rate, so the cutoff stops
    // short of it.
    float fc = std::clamp(cutoffHz, 10.0f, 0.45f * static_cast<float>(sampleRate));
    float g = std::tan(3.14159265f * fc / static_cast<float>(sampleRate));
    k = 1.0f / std::max(q, 0.05f);
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

SynthFilter::Output SynthFilter::Process(float x) {
    float v3 = x - s2;
    float v1 = a1 * s1 + a2 * v3;
    float v2 = s2 + a2 * s1 + a3 * v3;
    s1 = 2.0f * v1 - s1;
    s2 = 2.0f * v2 - s2;
    return {v2, v1, x - k * v1 - v2};
}

}  // namespace droplet
