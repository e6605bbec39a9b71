#pragma once
#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace droplet {

// One playing sound of a backend. The null id (generation 0) is never
// playing; an id goes stale once its sound ends or is stopped.
struct VoiceId {
    uint32_t slot = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
};

// How a voice sounds; pushed again every frame.
struct VoiceParams {
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed, > 0
    bool loop = false;
    // Position relative to the listener, in the listener's frame (x right,
    // y up, z forward), metres. (0, 0, 0) plays unattenuated and centred.
    Vec3 position{0, 0, 0};
    float minDistance = 1.0f;    // full volume up to here
    float maxDistance = 500.0f;  // no further attenuation beyond
};

// An audio output. The audio system drives it once a frame from the
// present stage; nothing else calls it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Starts clip from its beginning. Returns the null id when no voice is
    // free (the sound is dropped). An output that needs samples never makes
    // them here: a clip that is not ready() yet starts once it is (the
    // voice counts as playing meanwhile).
    virtual VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) = 0;
    virtual void Set(VoiceId voice, const VoiceParams& params) = 0;
    // Stops and frees the voice; stale ids are ignored.
    virtual void Stop(VoiceId voice) = 0;
    // False for stale ids and the null id (AudioSource relies on it).
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Seconds into the clip (at the clip's own rate); 0 unless playing.
    virtual float Position(VoiceId voice) const = 0;
    // Gain of the whole output, 0..1 (0: silent).
    virtual void SetListenerGain(float gain) = 0;
    // Moves time on by seconds of game time (backends that keep their own
    // clock ignore it) and starts the voices whose clips have become ready.
    // Called first in every audio update.
    virtual void Advance(float seconds) { (void)seconds; }
};

}  // namespace droplet
