/*
 * Gives each entry of the sound table its own AudioSource and plays or stops it by name, while
 * music, effects and the listener are switched through separate references. Awake must run before
 * Play or StopSound can have an effect, because it fills the audioSource that both reach through
 * Find. The references are resolved at each use, and an empty one makes the call do nothing, so
 * callers need no checks of their own.
 */
#include "services/AudioManager.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void AudioManager::Awake() {
    if (!instance) {
        instance = this;
    } else if (&instance->gameObject() != &gameObject()) {
        world().Destroy(&gameObject());
    }

    // The loop goes by reference because the new source is stored back into the table entry; a
    // copy would lose it and leave Play without a source.
    for (SoundClips& entry : soundClips) {
        AudioSource* source = gameObject().AddComponent<AudioSource>();
        // Added with no clip, so its own start-when-enabled does nothing now.
        source->clip = entry.clip;
        source->loop = entry.loopClip;
        source->playOnAwake = entry.PlayOnAwake;
        // A designer value of 1.4 becomes 1 and -0.2 becomes 0.
        source->volume = std::clamp(entry.Volume, 0.0f, 1.0f);
        entry.audioSource = source;
    }

    audioListener = nullptr;
    GameObject* cameraObject = nullptr;
    // Camera::main can yield nothing at this point, hence the search by tag. If that fails too,
    // audioListener stays empty and the listener switches do nothing.
    if (Camera* cam = Camera::main(world()))
        cameraObject = &cam->gameObject();
    else
        cameraObject = world().FindWithTag("MainCamera");  // the camera may wake after this manager
    if (cameraObject) audioListener = cameraObject->GetComponent<AudioListener>();
}

SoundClips* AudioManager::Find(const std::string& name) {
    // Returns a pointer into soundClips, so it must not be kept across a change to that vector.
    for (SoundClips& entry : soundClips)
        if (entry.clipName == name) return &entry;
    Log::Write("Sound " + name + " not Found");
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    SoundClips* entry = Find(name);
    if (!entry) return;
    AudioSource* source = entry->audioSource.Get();
    // With all sound switched off the manager's object is inactive: stay quiet.
    if (source && source->isActiveAndEnabled()) source->Play();
}

void AudioManager::StopSound(const std::string& name) {
    SoundClips* entry = Find(name);
    if (!entry) return;
    if (AudioSource* source = entry->audioSource.Get()) source->Stop();
}

void AudioManager::StopMainMusic() {
    if (AudioSource* music = musicSource.Get()) music->SetEnabled(false);
}

void AudioManager::PlayMainMusic() {
    if (AudioSource* music = musicSource.Get()) music->SetEnabled(true);
}

void AudioManager::StopAudioListner() {
    if (AudioListener* listener = audioListener.Get()) listener->SetEnabled(false);
}

void AudioManager::StartAudioListner() {
    if (AudioListener* listener = audioListener.Get()) listener->SetEnabled(true);
}

void AudioManager::SetMainMusicVolume(float value) {
    if (AudioSource* music = musicSource.Get()) music->volume = value;
}

void AudioManager::PlaySingle(const std::string& clipName) {
    if (AudioSource* effects = effectsSource.Get()) effects->PlayOneShot(clipName);
}

bool AudioManager::EffectSourceIsPlaying() const {
    const AudioSource* effects = effectsSource.Get();
    // A missing effects source counts as not playing.
    return effects && effects->isPlaying();
}

void AudioManager::RandomizeSFX(const std::vector<std::string>& clips) {
    DROPLET_ASSERT(!clips.empty(), "RandomizeSFX needs at least one clip");
    // The index is used unchecked below, so it relies on the integer Range leaving out its upper
    // bound: three clips must give 0, 1 or 2.
    int index = world().random.Range(0, static_cast<int>(clips.size()));
    // Both random numbers are drawn before the source is checked, so the world's random sequence
    // advances equally with or without an effects source.
    float pitch = world().random.Range(lowPitchRange, highPitchRange);
    AudioSource* effects = effectsSource.Get();
    if (!effects) return;
    // Pitch and clip stay set on the source after the sound has ended; the next call replaces
    // both.
    effects->pitch = pitch;
    effects->clip = clips[static_cast<size_t>(index)];
    effects->Play();
}

void SoundClips::Bind(Reflect<SoundClips>& type) {
    DROPLET_FIELD(clip);
    DROPLET_FIELD(clipName);
    DROPLET_FIELD(Volume);
    DROPLET_FIELD(PlayOnAwake);
    DROPLET_FIELD(loopClip);
    DROPLET_STATE(audioSource);
}

void AudioManager::Bind(Reflect<AudioManager>& type) {
    DROPLET_STATIC(instance);
    DROPLET_FIELD(soundClips);
    DROPLET_FIELD(effectsSource);
    DROPLET_FIELD(musicSource);
    DROPLET_FIELD(lowPitchRange);
    DROPLET_FIELD(highPitchRange);
    DROPLET_STATE(audioListener);
    DROPLET_OP(Play);
    DROPLET_OP(StopSound);
    DROPLET_OP(StopMainMusic);
    DROPLET_OP(PlayMainMusic);
    DROPLET_OP(StopAudioListner);
    DROPLET_OP(StartAudioListner);
    DROPLET_OP(SetMainMusicVolume);
    DROPLET_OP(PlaySingle);
}

}  // namespace droplet
