#pragma once
#include <array>

namespace droplet {

inline constexpr int SINE_TABLE_SIZE = 4096;
// One turn of a sine, with the first value repeated at the end.
extern const std::array<float, SINE_TABLE_SIZE + 1> SINE_TABLE;

// Small pieces of sound synthesis shared by the game's sounds and music.
// All are pure functions of their arguments (start-up synthesis is
// deterministic).

// sin(2 pi cycles) from a table with linear interpolation (error below
// 1e-5); cycles may be any finite value.
inline float SineCycles(double cycles) {
    // Truncation instead of std::floor, which is a library call on plain x86-64.
    double frac = cycles - static_cast<double>(static_cast<long long>(cycles));
    if (frac < 0.0) frac += 1.0;
    double pos = frac * SINE_TABLE_SIZE;
    int i = static_cast<int>(pos);
    if (i >= SINE_TABLE_SIZE) i = SINE_TABLE_SIZE - 1;
    float w = static_cast<float>(pos - i);
    return SINE_TABLE[i] + (SINE_TABLE[i + 1] - SINE_TABLE[i]) * w;
}

// Frequency of a MIDI note number (69 = A4 = 440 Hz); fractions bend it.
float NoteHz(float midiNote);

// Amplitude factor of a level in decibels (-6 -> about 0.5).
float DbToGain(float db);

// 0 -> 0 and 1 -> 1 along half a cosine: the shape of attacks and releases.
float SmoothRamp(float x);

// A note's loudness t seconds after it starts: a raised-cosine attack to 1,
// an exponential fall (time constant decay) towards sustain, held until gate
// seconds, then a raised-cosine release to 0 over release seconds.
float NoteEnvelope(float t, float attack, float decay, float sustain, float gate, float release);

// A hit: raised-cosine attack, then exponential decay (time constant decay).
float HitEnvelope(float t, float attack, float decay);

}  // namespace droplet
