/*
 * Holds frames to a steady schedule by sleeping, then returns the time since the previous call,
 * sleep included.
 */
#include "platform/app/FramePacer.h"

#include <thread>

namespace droplet {

FramePacer::FramePacer() : last(Clock::now()), next(last) {}

float FramePacer::Wait(int targetFps) {
    if (targetFps > 0) {
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
        next += period;
        auto now = Clock::now();
        // At 50 fps, 15 ms late keeps the schedule; 30 ms late restarts it from now.
        if (next < now - period) next = now;  // fell far behind: do not rush to catch up
        std::this_thread::sleep_until(next);
    }
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    return dt;
}

}  // namespace droplet
