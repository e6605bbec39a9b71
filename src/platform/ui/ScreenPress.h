#pragma once
#include <functional>

#include "platform/core/Math.h"

namespace droplet {

// The press that one on-screen control follows: a finger that touched down
// on it, or, while no finger is on the screen, the mouse's primary button
// pressed on it. The press is followed wherever it goes until it lifts, so
// that a stick and a button each keep their own finger at once (the event
// system follows only the first). Controls call Update once a frame.
class ScreenPress {
public:
    // Follows this frame's input; `on` says whether a press that begins at
    // a point (pixels, origin bottom-left) belongs to the control. Returns
    // held().
    bool Update(const std::function<bool(Vec2)>& on);
    // Lets go of the press (the control was disabled).
    void Release();

    bool held() const { return finger >= 0 || mouse; }
    // Where the press is now, pixels; where it began.
    Vec2 position() const { return at; }
    Vec2 start() const { return began; }

private:
    bool Begin(Vec2 point, const std::function<bool(Vec2)>& on);

    int finger = -1;     // the followed finger's id, -1 for none
    bool mouse = false;  // the mouse's button 0 is the press
    Vec2 at{0, 0};
    Vec2 began{0, 0};
};

}  // namespace droplet
