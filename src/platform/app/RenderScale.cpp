#include "platform/app/RenderScale.h"

#include <algorithm>

namespace droplet {

bool RenderScale::Frame(float seconds, int targetFps) {
    if (targetFps <= 0 || !(seconds > 0.0f) || seconds > SKIP_SECONDS) return false;
    frames[count++] = seconds;
    windowSeconds += seconds;
    if (count < WINDOW_FRAMES && (windowSeconds < WINDOW_SECONDS || count < 2)) return false;
    const int judged = count;
    count = 0;
    windowSeconds = 0.0f;
    if (settling) {
        settling = false;
        return false;
    }
    std::nth_element(frames, frames + judged / 2, frames + judged);
    changed = false;
    Judge(frames[judged / 2], 1.0f / static_cast<float>(targetFps));
    settling = changed;
    return changed;
}

void RenderScale::Judge(float median, float period) {
    const bool raisedLastWindow = justRaised;
    justRaised = false;
    if (median > period * SLOW) {
        roomyWindows = 0;
        // A raise that did not hold: wait longer before the next one.
        if (raisedLastWindow) raiseWindows = std::min(raiseWindows * 2, MAX_RAISE_WINDOWS);
        changed = Lower(median, period);
        return;
    }
    // A raise that held: the next may come sooner again.
    if (raisedLastWindow) raiseWindows = std::max(RAISE_WINDOWS, raiseWindows / 2);
    const bool top = current >= 1.0f && (smooth || !smoothRung);
    if (median > period * FAST || top) {
        roomyWindows = 0;
        return;
    }
    if (++roomyWindows < raiseWindows) return;
    roomyWindows = 0;
    Raise();
    justRaised = true;
    changed = true;
}

// One rung down: the multisampling first, then the density; false at the
// floor.
bool RenderScale::Lower(float median, float period) {
    if (smooth) {
        smooth = false;
        return true;
    }
    if (current <= MIN_SCALE) return false;
    current = std::max(MIN_SCALE, current - (median > period * 2.0f ? 2.0f * STEP : STEP));
    return true;
}

// One rung up: the density first, then the multisampling.
void RenderScale::Raise() {
    if (current < 1.0f)
        current = std::min(1.0f, current + STEP);
    else
        smooth = true;
}

}  // namespace droplet
