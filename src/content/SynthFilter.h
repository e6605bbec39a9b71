#pragma once

namespace droplet {

// A resonant state-variable filter (trapezoidal integration): stable for
// any cutoff, which may change every sample.
class SynthFilter {
public:
    struct Output {
        float low;
        float band;
        float high;
    };

    // cutoffHz is kept below 0.45 of the sample rate; q > 0 (0.7: no peak).
    void Set(float cutoffHz, float q, int sampleRate);
    Output Process(float x);
    void Reset() { s1 = s2 = 0.0f; }

private:
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f, k = 1.4f;
    float s1 = 0.0f, s2 = 0.0f;
};

}  // namespace droplet
