/*
 * Provides the sine table, unit conversions and envelopes of the synthesis. The envelopes take
 * seconds and build their curved edges from SmoothRamp, which itself reads the sine table.
 */
#include "content/SynthMath.h"

#include <cmath>

namespace droplet {

const std::array<float, SINE_TABLE_SIZE + 1> SINE_TABLE = [] {
    std::array<float, SINE_TABLE_SIZE + 1> t{};
    for (int i = 0; i <= SINE_TABLE_SIZE; ++i)
        t[i] = static_cast<float>(std::sin(6.283185307179586 * i / SINE_TABLE_SIZE));
    // The computed sine of a full turn is not exactly 0, so the first value is copied to close the
    // cycle without a step.
    t[SINE_TABLE_SIZE] = t[0];
    return t;
}();

float NoteHz(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

float SmoothRamp(float x) {
    if (x <= 0.0f) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    return 0.5f - 0.5f * SineCycles(0.25 + 0.5 * x);
}

float NoteEnvelope(float t, float attack, float decay, float sustain, float gate, float release) {
    if (t < 0.0f) return 0.0f;
    auto held = [&](float u) {
        if (u < attack) return SmoothRamp(u / attack);
        return sustain + (1.0f - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < gate) return held(t);
    if (t >= gate + release) return 0.0f;
    // The release starts from the level reached at gate, even in mid-attack, so the loudness does
    // not jump.
    return held(gate) * (1.0f - SmoothRamp((t - gate) / release));
}

float HitEnvelope(float t, float attack, float decay) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return SmoothRamp(t / attack);
    return std::exp(-(t - attack) / decay);
}

}  // namespace droplet
