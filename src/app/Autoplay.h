#pragma once
#include <optional>

#include "platform/input/ScriptedInput.h"

namespace droplet {

class World;

// A simple player for headless demonstration runs: each frame it looks a
// short way down the track from the player, picks the lane with the most
// water balls and no obstacle or fire ball, and steps towards it with the
// arrow keys (the desktop swipes), one lane change at a time.
class Autoplay {
public:
    static constexpr float LOOK_AHEAD = 14.0f;  // units of track it considers
    static constexpr int KEY_FRAMES = 2;        // frames a key is held

    // Called before each frame of the world; input shows in that frame.
    void BeforeFrame(World& world);

private:
    ScriptedInput input;
    std::optional<KeyCode> held;
    int heldFrames = 0;
    int cooldown = 0;
};

}  // namespace droplet
