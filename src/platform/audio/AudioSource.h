#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

// Plays clips from the clip library (AudioClips). The component's enable
// flag is the source's: disabling it stops everything it plays. Requests
// reach the output in the frame's present-audio stage (AudioSystem);
// isPlaying and time read what the output last reported.
class AudioSource : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<AudioSource>& type);

    // Designer fields.
    std::string clip;            // library name of the clip Play starts
    float volume = 1.0f;         // 0..1
    float pitch = 1.0f;          // playback speed, clamped to 0.01..4
    bool loop = false;
    bool playOnAwake = true;     // starts the clip each time the source is enabled
    float spatialBlend = 0.0f;   // 0: plain (unattenuated, centred) .. 1: placed in the world
    float minDistance = 1.0f;    // metres of full volume when placed
    float maxDistance = 500.0f;  // metres beyond which it gets no quieter

    void OnEnable() override;
    void OnDisable() override;

    // Starts clip from its beginning; a playing clip restarts. Ignored with
    // a log line while disabled or when the library has no such clip.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Plays a library clip once, over whatever else this source plays, at
    // volume * volumeScale, without changing clip, isPlaying or time.
    void PlayOneShot(const std::string& clipName);
    void PlayOneShot(const std::string& clipName, float volumeScale);

    // The clip started by Play is playing (one-shots do not count).
    bool isPlaying() const { return playing; }
    // Seconds into that clip (clip time: pitch 2 runs it twice as fast).
    float time() const { return position; }

    // One-shots a source holds at most; a new one drops the oldest.
    static constexpr size_t MAX_SHOTS = 16;

private:
    friend class AudioSystem;
    struct Shot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        VoiceId voice;
    };

    // The audio system's per-frame work: start requested sounds, push the
    // fields, read back the playing state.
    void Sync(AudioBackend& output, const Vec3& listenerPosition, const Quat& listenerRotation);
    // Drops voices without touching the backend (it is going away).
    void ForgetBackend(const AudioBackend& output);
    void StopVoices();
    bool Usable(const char* action);

    std::shared_ptr<const AudioClip> pendingClip;  // Play asked for this clip; started at the next sync
    VoiceId voice;
    std::vector<Shot> shots;
    AudioBackend* backend = nullptr;  // owner of voice and the shots' voices
    bool playing = false;
    float position = 0.0f;
};

}  // namespace droplet
