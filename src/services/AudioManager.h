#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class AudioSource;
class AudioListener;

// One named sound of a scene's table, filled by the designer.
struct SoundClips {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SoundClips>& type);

    std::string clip;          // clip library name (AudioClips) of the sound
    std::string clipName;      // lookup name, matched exactly (case-sensitive)
    float Volume = 1.0f;       // 0..1; values outside are bounded when the source is made
    bool PlayOnAwake = false;  // the source starts whenever it is enabled
    bool loopClip = false;
    Ref<AudioSource> audioSource;  // made at creation; a designer value is replaced
};

// Plays the scene's short sounds by name and switches its music and its
// listener. Each scene carries its own; the first one made in a scene
// registers as instance and a second one destroys its own object.
class AudioManager : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<AudioManager>& type);

    // The scene's manager; empty once its object is gone.
    static inline Ref<AudioManager> instance;

    // Designer fields.
    std::vector<SoundClips> soundClips;  // in priority order: the first match wins
    Ref<AudioSource> effectsSource;      // one-shots and random effects
    Ref<AudioSource> musicSource;        // background music; its enable flag is the music switch
    float lowPitchRange = 0.95f;
    float highPitchRange = 1.05f;
    // Found at creation: the listener on the main camera (may be empty).
    Ref<AudioListener> audioListener;

    // Registers, makes one source per entry on this object, finds the listener.
    void Awake() override;

    // Starts the first entry named name from its beginning (a playing one
    // restarts). An unknown name logs "Sound <name> not Found".
    void Play(const std::string& name);
    // Stops the first entry named name; the same log for an unknown name.
    void StopSound(const std::string& name);
    // Switch the music source off (stops the music) and on again.
    void StopMainMusic();
    void PlayMainMusic();
    // Switch the listener off (the scene goes silent) and on again.
    void StopAudioListner();
    void StartAudioListner();
    void SetMainMusicVolume(float value);
    // Plays a library clip once on effectsSource, over what it plays.
    void PlaySingle(const std::string& clipName);
    bool EffectSourceIsPlaying() const;
    // Plays one of clips (not empty) on effectsSource at a random pitch
    // between lowPitchRange and highPitchRange.
    void RandomizeSFX(const std::vector<std::string>& clips);

private:
    SoundClips* Find(const std::string& name);
};

}  // namespace droplet
