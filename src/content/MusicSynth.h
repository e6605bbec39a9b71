#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {

// The game's music, made from scratch: for each section of levels a tune
// (bass, offbeat chords, a lead with echoes, an arpeggio and soft drums; the
// meadow's cheerful, in C major) that loops without a seam. Stereo, 22050 Hz, 16-bit. The same
// call always gives the same samples.
class MusicSynth {
public:
    static constexpr float BPM = 120.0f;
    static constexpr int BARS = 16;
    static constexpr int BEATS_PER_BAR = 4;
    static constexpr int RATE = AudioClip::RATE_HALF;

    // Seconds of one pass of the loop (the clip's length).
    static constexpr float LoopSeconds() { return BARS * BEATS_PER_BAR * 60.0f / BPM; }
    // Frames of the clip Theme makes.
    static constexpr size_t LoopFrames() { return static_cast<size_t>(LoopSeconds() * RATE + 0.5f); }

    // The meadow's loop (the first of Loops); play it with loop on.
    static std::shared_ptr<AudioClip> Theme();

    // The game's music loops, one for each section of the level browser,
    // by clip name; all of the same length (LoopFrames).
    struct Loop {
        const char* clip;
        std::shared_ptr<AudioClip> (*make)();
    };
    static const std::vector<Loop>& Loops();
};

}  // namespace droplet
