/*
 * Turns play requests into voices on an output in two steps. Play and PlayOneShot look the clip up
 * and queue it; Sync, run by the audio system on registered sources, hands queued clips to the
 * output, pushes the current fields to voices already running and reads back what still plays. The
 * main clip waits in pendingClip and is tracked by voice once started, while each one-shot carries
 * its own clip and voice. Enabling enters the source in its world's registry, and disabling stops
 * everything before taking it out.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioClips.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void AudioSource::OnEnable() {
    ComponentRegistry<AudioSource>::Of(world()).Add(*this);
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    // Must come before backend is cleared: StopVoices returns early without one, and the voices
    // would play on.
    Stop();
    // Sources out of the registry hold no voices, so they need no output
    // either (and the audio system, which only sees registered ones, may go
    // away first).
    backend = nullptr;
    ComponentRegistry<AudioSource>::Of(world()).Remove(*this);
}

bool AudioSource::Usable(const char* action) {
    if (isActiveAndEnabled()) return true;
    Log::Write("AudioSource on '" + name() + "' is disabled: " + action + " ignored");
    return false;
}

void AudioSource::Play() {
    if (!Usable("Play")) return;
    auto found = AudioClips::Find(clip);
    if (!found) {
        Log::Write("AudioSource on '" + name() + "': no audio clip named '" + clip + "'");
        return;
    }
    // The old voice ends here because clearing the handle below leaves nothing to stop it with.
    // playing turns true at once, ahead of the sync that starts the sound.
    if (backend && !voice.IsNull()) backend->Stop(voice);
    voice = {};
    pendingClip = std::move(found);
    playing = true;
    position = 0.0f;
}

void AudioSource::Stop() {
    StopVoices();
    pendingClip.reset();
    shots.clear();
    playing = false;
    position = 0.0f;
}

void AudioSource::PlayOneShot(const std::string& clipName) { PlayOneShot(clipName, 1.0f); }

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    if (!Usable("PlayOneShot")) return;
    auto found = AudioClips::Find(clipName);
    if (!found) {
        Log::Write("AudioSource on '" + name() + "': no audio clip named '" + clipName + "'");
        return;
    }
    // With 16 held, a 17th pushes out the front one, whose voice is still null if no sync has
    // started it.
    if (shots.size() >= MAX_SHOTS) {
        if (backend && !shots.front().voice.IsNull()) backend->Stop(shots.front().voice);
        shots.erase(shots.begin());
    }
    shots.push_back({std::move(found), std::clamp(volumeScale, 0.0f, 1.0f), {}});
}

void AudioSource::StopVoices() {
    if (!backend) return;
    if (!voice.IsNull()) backend->Stop(voice);
    for (Shot& s : shots)
        if (!s.voice.IsNull()) backend->Stop(s.voice);
    voice = {};
    for (Shot& s : shots) s.voice = {};
}

void AudioSource::ForgetBackend(const AudioBackend& output) {
    if (backend != &output) return;
    backend = nullptr;
    voice = {};
    std::erase_if(shots, [](const Shot& s) { return !s.voice.IsNull(); });
    // A clip still waiting to start survives the loss of the output, so playing stays true for it.
    if (!pendingClip) {
        playing = false;
        position = 0.0f;
    }
}

void AudioSource::Sync(AudioBackend& output, const Vec3& listenerPosition, const Quat& listenerRotation) {
    if (backend != &output) {
        // Voices of another output cannot be carried over.
        StopVoices();
        std::erase_if(shots, [](const Shot& s) { return !s.voice.IsNull(); });
        backend = &output;
    }
    // Nothing playing and nothing to start: nothing to tell the output.
    if (!pendingClip && voice.IsNull() && shots.empty()) {
        playing = false;
        position = 0.0f;
        return;
    }

    VoiceParams params;
    params.volume = std::clamp(volume, 0.0f, 1.0f);
    params.pitch = std::clamp(pitch, 0.01f, 4.0f);
    params.loop = loop;
    params.minDistance = std::max(minDistance, 0.01f);
    // Compared with the already raised minimum, so the range cannot invert: fields of 5 and 2 give
    // 5 and 5.
    params.maxDistance = std::max(maxDistance, params.minDistance);
    float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f) {
        // Moves the source into the listener's frame; the blend then pulls it closer, so 10 m away
        // at 0.5 is placed at 5 m.
        Vec3 offset = glm::inverse(listenerRotation) * (transform().position() - listenerPosition);
        params.position = offset * blend;
    }

    if (pendingClip) {
        voice = output.Play(std::move(pendingClip), params);
        pendingClip.reset();
    } else if (!voice.IsNull()) {
        output.Set(voice, params);
    }

    VoiceParams shotParams = params;
    // A looping shot would not finish and so would stay in shots.
    shotParams.loop = false;
    for (Shot& s : shots) {
        shotParams.volume = params.volume * s.volumeScale;
        if (s.voice.IsNull())
            s.voice = output.Play(s.clip, shotParams);
        else
            output.Set(s.voice, shotParams);
    }
    // Removes finished shots as well as those the output did not start.
    std::erase_if(shots, [&](const Shot& s) { return !output.IsPlaying(s.voice); });

    playing = output.IsPlaying(voice);
    position = playing ? output.Position(voice) : 0.0f;
    if (!playing) voice = {};
}

void AudioSource::Bind(Reflect<AudioSource>& type) {
    DROPLET_FIELD(clip);
    DROPLET_FIELD(volume);
    DROPLET_FIELD(pitch);
    DROPLET_FIELD(loop);
    DROPLET_FIELD(playOnAwake);
    DROPLET_FIELD(spatialBlend);
    DROPLET_FIELD(minDistance);
    DROPLET_FIELD(maxDistance);
    DROPLET_OP(Play);
    DROPLET_OP(Stop);
    DROPLET_OP(PlayOneShot);
}

}  // namespace droplet
