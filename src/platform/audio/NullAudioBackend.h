#pragma once
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace droplet {

// Output for headless runs and tests: no sound, but every voice keeps its
// playing state and play position by game time. A voice that does not loop
// ends once its clip's length has played at its pitch; a looping one wraps.
class NullAudioBackend final : public AudioBackend {
public:
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override;
    void Set(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void SetListenerGain(float gain) override { listener = gain; }
    void Advance(float seconds) override;

    float listenerGain() const { return listener; }
    // Voices playing now.
    int playingCount() const;
    // The parameters last pushed to each playing voice, oldest voice slot first.
    std::vector<VoiceParams> PlayingParams() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double position = 0.0;
        uint32_t generation = 0;
        bool playing = false;
    };
    const Voice* Find(VoiceId id) const;

    std::vector<Voice> voices;
    uint32_t nextGeneration = 1;
    float listener = 1.0f;
};

}  // namespace droplet
