#pragma once
#include <optional>

#include "platform/input/ScriptedInput.h"

namespace droplet {

class World;

// A simple player for headless demonstration runs: each frame it looks a
// short way down the track from the player, moves to a lane next door when
// that one is safer or holds more water balls, and jumps a hazard it cannot
// steer around: walls, fire and holes in its lane, and the side-to-side
// movers, which may be in any lane by the time it gets there. What the
// player passes through (a shield) or smashes (the super power) is no
// hazard, and neither is the face of a raised lane it already runs on. It
// jumps onto a raised lane ahead (its face is an obstacle) and never steers
// into a lane next door that stands higher than a step. It plays through the
// arrow keys (the desktop swipes).
class Autoplay {
public:
    static constexpr float LOOK_AHEAD = 14.0f;  // units of track it considers
    static constexpr int KEY_FRAMES = 2;        // frames a key is held
    static constexpr float JUMP_LEAD = 0.535f;  // seconds of running before a hazard to jump

    // Called before each frame of the world; input shows in that frame.
    void BeforeFrame(World& world);

private:
    void Press(KeyCode key);

    ScriptedInput input;
    std::optional<KeyCode> held;
    int heldFrames = 0;
    int cooldown = 0;
};

}  // namespace droplet
