#pragma once

namespace droplet {

// Library name of the meadow's (and the menu's) looping music; the other
// sections' loops are named in MusicSynth::Loops.
inline constexpr const char* MUSIC_CLIP = "music";

// Makes the game's sounds (SoundSynth::Recipes) and music (MusicSynth::Loops) and
// registers them with AudioClips. The app calls it once at start-up, before
// the first scene loads; calling it again remakes the same clips.
void SynthesiseGameAudio();

}  // namespace droplet
