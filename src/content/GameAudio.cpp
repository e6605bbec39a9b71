/*
 * Puts one deferred clip in the library for each sound recipe and music loop, then finds the same
 * clips again by name and hands them to ClipMaker, so registering must come first.
 */
#include "content/GameAudio.h"

#include <memory>
#include <vector>

#include "content/MusicSynth.h"
#include "content/SoundSynth.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/ClipMaker.h"

namespace droplet {

void RegisterGameAudio() {
    // The maker lambda keeps a reference to its recipe, so the list behind Recipes must outlive
    // the clips.
    for (const SoundRecipe& sound : SoundSynth::Recipes())
        AudioClips::Register(sound.name, AudioClip::Deferred(1, SoundSynth::RATE, SampleFormat::Int16,
                                                             SoundSynth::Frames(sound),
                                                             [&sound] { return sound.make(sound.seconds); }));
    for (const MusicSynth::Loop& loop : MusicSynth::Loops())
        AudioClips::Register(loop.clip, AudioClip::Deferred(2, MusicSynth::RATE, SampleFormat::Int16,
                                                            MusicSynth::LoopFrames(), loop.make));
}

void MakeGameAudio() {
    std::vector<std::shared_ptr<const AudioClip>> clips;
    auto add = [&clips](const char* name) {
        // A name the library lacks is skipped, so the list handed on holds no null clips.
        if (auto clip = AudioClips::Find(name)) clips.push_back(std::move(clip));
    };
    for (const MusicSynth::Loop& loop : MusicSynth::Loops()) add(loop.clip);
    for (const SoundRecipe& sound : SoundSynth::Recipes()) add(sound.name);
    ClipMaker::Start(std::move(clips));
}

}  // namespace droplet
