/*
 * Merges stick and d-pad into two axes and feeds an event only when an axis differs from the last
 * value fed.
 */
#include "platform/input/GamepadStick.h"

#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"

namespace droplet {

Vec2 GamepadStick::Axes(const GamepadState& pad) {
    Vec2 axes(pad.stick.x, -pad.stick.y);
    if (pad.left != pad.right) axes.x = pad.right ? 1.0f : -1.0f;
    if (pad.up != pad.down) axes.y = pad.up ? 1.0f : -1.0f;
    return axes;
}

void GamepadStick::Update(const GamepadState* pad, InputSystem& input) {
    // When a pad disappears mid-push, the zeros send one centring event for each axis that was off
    // centre.
    const Vec2 axes = pad ? Axes(*pad) : Vec2(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (axes[axis] == last[axis]) continue;
        last[axis] = axes[axis];
        input.Feed(InputEvent::Stick(axis, axes[axis]));
    }
}

}  // namespace droplet
