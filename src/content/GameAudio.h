#pragma once

namespace droplet {

// Library name of the looping music.
inline constexpr const char* MUSIC_CLIP = "music";

// Registers the game's sounds (SoundSynth::Recipes) and music (MUSIC_CLIP)
// with AudioClips as clips whose lengths are known and whose samples are
// made later (AudioClip::Deferred): a run without a sound output, which
// needs only the lengths, makes none. The app calls it once at start-up,
// before the first scene loads; calling it again registers fresh clips.
void RegisterGameAudio();

// Starts making the registered clips' samples off the frame thread
// (ClipMaker), the music first, as the first scene plays it at once. The app
// calls it after RegisterGameAudio when the run has a sound output.
void MakeGameAudio();

}  // namespace droplet
