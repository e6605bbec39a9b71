#pragma once
#include <cstdint>

namespace droplet {

// Game time, read by components during a frame. Both values are fixed at the
// start of the frame. The time scale is always 1: pausing is the game's own
// business.
class Time {
public:
    // Longest frame step: a hitch slows the game rather than teleporting it.
    static constexpr float MAX_DELTA = 0.1f;

    // Scaled seconds since the previous frame (clamped to MAX_DELTA).
    float deltaTime() const { return delta; }
    // Scaled seconds since the world started.
    float time() const { return static_cast<float>(elapsed); }
    // Precise elapsed time, for the engine's own scheduling.
    double timeAsDouble() const { return elapsed; }
    // Frames begun so far; the first frame is 1.
    uint64_t frameCount() const { return frames; }

    // Frame-rate target for native pacing; 60 unless a component changes it.
    int targetFrameRate = 60;

    // Begins a frame of rawDelta seconds (negative or NaN counts as 0).
    void Advance(float rawDelta);

private:
    float delta = 0.0f;
    double elapsed = 0.0;
    uint64_t frames = 0;
};

}  // namespace droplet
