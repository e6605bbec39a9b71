#pragma once
#include <chrono>

namespace droplet {

// Paces native frames to a frame-rate target and measures the real time
// between them. The web paces on the browser's animation frames instead.
class FramePacer {
public:
    FramePacer();
    // Sleeps until the next frame of a targetFps clock is due (no sleep for
    // a target of 0 or less) and returns the seconds since the last call.
    float Wait(int targetFps);

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last;
    Clock::time_point next;
};

}  // namespace droplet
