#include "content/GameAudio.h"

#include "content/MusicSynth.h"
#include "content/SoundSynth.h"
#include "platform/audio/AudioClips.h"

namespace droplet {

void SynthesiseGameAudio() {
    for (const SoundRecipe& sound : SoundSynth::Recipes()) AudioClips::Register(sound.name, sound.make());
    // The music takes most of the synthesis time: it is made when first
    // heard, so headless runs (which only need its length) skip it.
    AudioClips::Register(MUSIC_CLIP, AudioClip::Deferred(2, MusicSynth::RATE, SampleFormat::Int16,
                                                         MusicSynth::LoopFrames(),
                                                         [] { return MusicSynth::Theme(); }));
}

}  // namespace droplet
