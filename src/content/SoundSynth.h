#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {

// One of the game's sound effects: the name it has in the clip library and
// in the scenes' audio tables, whether a level's components play it (then
// every level's audio table must hold it: `droplet --validate` checks), its
// length, and how it is made (make(seconds) gives a clip that long). The
// length is known without the samples, so a run that plays no sound never
// makes one.
struct SoundRecipe {
    const char* name;
    bool playedInLevels;
    float seconds;
    std::shared_ptr<AudioClip> (*make)(float seconds);
};

// The game's sound effects, made from scratch (no files): mono, 44100 Hz,
// 16-bit, each starting and ending at silence. The same call always gives
// the same samples. A new sound is a recipe and a row of the table (and an
// entry in the audio table of each scene that plays it).
class SoundSynth {
public:
    static constexpr int RATE = AudioClip::RATE_FULL;

    // Every sound, in a fixed order.
    static const std::vector<SoundRecipe>& Recipes();
    // Frames of a recipe's clip, without making it.
    static size_t Frames(const SoundRecipe& recipe);
    // The sound of that name, made now, or null for an unknown name.
    static std::shared_ptr<AudioClip> Make(std::string_view name);
};

}  // namespace droplet
