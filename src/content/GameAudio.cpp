#include "content/GameAudio.h"

#include "content/MusicSynth.h"
#include "content/SoundSynth.h"
#include "platform/audio/AudioClips.h"

namespace droplet {

void SynthesiseGameAudio() {
    for (const SoundRecipe& sound : SoundSynth::Recipes()) AudioClips::Register(sound.name, sound.make());
    // The music takes most of the synthesis time: each loop is made when
    // first heard, so headless runs (which only need its length) skip it.
    for (const MusicSynth::Loop& loop : MusicSynth::Loops())
        AudioClips::Register(loop.clip, AudioClip::Deferred(2, MusicSynth::RATE, SampleFormat::Int16,
                                                            MusicSynth::LoopFrames(), loop.make));
}

}  // namespace droplet
