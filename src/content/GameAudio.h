#pragma once

namespace droplet {

// Library name of the meadow's (and the menu's) looping music; the other
// sections' loops are named in MusicSynth::Loops.
inline constexpr const char* MUSIC_CLIP = "music";

// Registers the game's sounds (SoundSynth::Recipes) and music loops
// (MusicSynth::Loops, the first of them MUSIC_CLIP) with AudioClips as clips
// whose lengths are known and whose samples are made later (AudioClip::Deferred): a run without a sound output, which
// needs only the lengths, makes none. The app calls it once at start-up,
// before the first scene loads; calling it again registers fresh clips.
void RegisterGameAudio();

// Starts making the registered clips' samples off the frame thread
// (ClipMaker), the music loops first, as the first scene plays one at once.
// The app calls it after RegisterGameAudio when the run has a sound output.
void MakeGameAudio();

}  // namespace droplet
