/*
 * Describes SoundClips and AudioManager to the reflection table by pairing name strings with
 * member pointers. The first call does the work and later calls return at once, since the flag
 * lasts for the life of the process.
 */
#include "services/ServicesTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Reflect.h"
#include "services/AudioManager.h"

namespace droplet {

void RegisterServicesTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The strings are separate from the C++ identifiers: renaming a member leaves its registered
    // name as it was until the string is changed too.
    Reflect<SoundClips>("SoundClips")
        .Field("clip", &SoundClips::clip)
        .Field("clipName", &SoundClips::clipName)
        .Field("Volume", &SoundClips::Volume)
        .Field("PlayOnAwake", &SoundClips::PlayOnAwake)
        .Field("loopClip", &SoundClips::loopClip)
        .Field("audioSource", &SoundClips::audioSource);
    // RandomizeSFX and EffectSourceIsPlaying are not among the operations registered here.
    Reflect<AudioManager>("AudioManager")
        .Static("instance", &AudioManager::instance)
        .Field("soundClips", &AudioManager::soundClips)
        .Field("effectsSource", &AudioManager::effectsSource)
        .Field("musicSource", &AudioManager::musicSource)
        .Field("lowPitchRange", &AudioManager::lowPitchRange)
        .Field("highPitchRange", &AudioManager::highPitchRange)
        .Field("audioListener", &AudioManager::audioListener)
        .Op("Play", &AudioManager::Play)
        .Op("StopSound", &AudioManager::StopSound)
        .Op("StopMainMusic", &AudioManager::StopMainMusic)
        .Op("PlayMainMusic", &AudioManager::PlayMainMusic)
        .Op("StopAudioListner", &AudioManager::StopAudioListner)
        .Op("StartAudioListner", &AudioManager::StartAudioListner)
        .Op("SetMainMusicVolume", &AudioManager::SetMainMusicVolume)
        .Op("PlaySingle", &AudioManager::PlaySingle);
}

}  // namespace droplet
