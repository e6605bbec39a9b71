#pragma once
#include <optional>

#include "platform/input/ScriptedInput.h"

namespace droplet {

class World;

// A simple player for headless demonstration runs: each frame it looks a
// short way down the track from the player, moves to a lane next door when
// that one is safer or holds more water balls, and jumps a hazard it cannot
// steer around. It plays through the arrow keys (the desktop swipes).
class Autoplay {
public:
    static constexpr float LOOK_AHEAD = 14.0f;  // units of track it considers
    static constexpr int KEY_FRAMES = 2;        // frames a key is held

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
