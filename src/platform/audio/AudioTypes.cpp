/*
 * Describes the audio components to the reflection table under string names: AudioSource with its
 * designer fields and three operations, AudioListener by name alone.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void RegisterAudioTypes() {
    // PlayOneShot is overloaded, so the cast below picks the form that takes just a clip name and
    // plays at scale 1.
    Reflect<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("PlayOneShot", static_cast<void (AudioSource::*)(const std::string&)>(&AudioSource::PlayOneShot));
    Reflect<AudioListener>("AudioListener");
}

}  // namespace droplet
