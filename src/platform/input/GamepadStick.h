#pragma once
#include "platform/core/Math.h"

namespace droplet {

class InputSystem;

// The first gamepad as a window backend reads it (GLFW natively, the
// browser's standard mapping on the web): the left stick as the device
// reports it, y growing downward, and the d-pad.
struct GamepadState {
    Vec2 stick{0, 0};  // -1..1 each
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
};

// Turns the first gamepad into the input system's stick axes, the same for
// both window backends. The backends call Update at every input poll.
class GamepadStick {
public:
    // The axes a pad gives: its left stick with y turned to grow upward, and
    // on each axis the d-pad instead while one (not both) of its two
    // directions is held.
    static Vec2 Axes(const GamepadState& pad);
    // Feeds each axis that changed since the last call; no pad (null) reads
    // as a centred stick.
    void Update(const GamepadState* pad, InputSystem& input);

private:
    Vec2 last{0, 0};
};

}  // namespace droplet
