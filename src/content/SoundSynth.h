#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {

// One of the game's sound effects: the name it has in the clip library and
// in the scenes' audio tables, whether a level's components play it (then
// every level's audio table must hold it: `droplet --validate` checks), and
// how it is made.
struct SoundRecipe {
    const char* name;
    bool playedInLevels;
    std::shared_ptr<AudioClip> (*make)();
};

// The game's sound effects, made from scratch (no files): mono, 44100 Hz,
// 16-bit, each starting and ending at silence. The same call always gives
// the same samples. A new sound is a recipe and a row of the table (and an
// entry in the audio table of each scene that plays it).
class SoundSynth {
public:
    // Every sound, in a fixed order.
    static const std::vector<SoundRecipe>& Recipes();
    // The sound of that name, or null for an unknown name.
    static std::shared_ptr<AudioClip> Make(std::string_view name);
};

}  // namespace droplet
