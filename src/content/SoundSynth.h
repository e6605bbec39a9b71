#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {

// The game's sound effects, made from scratch (no files): mono, 44100 Hz,
// 16-bit, each starting and ending at silence. The same call always gives
// the same samples.
class SoundSynth {
public:
    // The names, in a fixed order: button, load, water, brick, win,
    // progress, time, jump, impact, slide, fire, lose.
    static const std::vector<std::string>& Names();
    // The sound of that name, or null for an unknown name.
    static std::shared_ptr<AudioClip> Make(std::string_view name);

    static std::shared_ptr<AudioClip> Button();    // soft click-pop of a pressed button
    static std::shared_ptr<AudioClip> Load();      // rising whoosh while a scene loads
    static std::shared_ptr<AudioClip> Water();     // bright droplet bloop of a pick-up
    static std::shared_ptr<AudioClip> Brick();     // thud and crunch of a broken wall
    static std::shared_ptr<AudioClip> Win();       // short happy arpeggio
    static std::shared_ptr<AudioClip> Progress();  // one tick of a counting score
    static std::shared_ptr<AudioClip> Time();      // clock tick with a warning beep
    static std::shared_ptr<AudioClip> Jump();      // rising boing
    static std::shared_ptr<AudioClip> Impact();    // low hit
    static std::shared_ptr<AudioClip> Slide();     // sideways whoosh
    static std::shared_ptr<AudioClip> Fire();      // crackle and sizzle
    static std::shared_ptr<AudioClip> Lose();      // short falling "wah-wah" sting of a lost run
};

}  // namespace droplet
