/*
 * Simulates playback by bookkeeping alone. Play puts a clip in the first free slot and returns the
 * slot with a generation number; calls that take an id go through Find, which accepts it only
 * while that very sound plays. Advance moves positions on and frees slots whose sound has ended.
 */
#include "platform/audio/NullAudioBackend.h"

#include <algorithm>
#include <cmath>

namespace droplet {

VoiceId NullAudioBackend::Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
    if (!clip) return {};
    size_t slot = 0;
    while (slot < voices.size() && voices[slot].playing) ++slot;
    if (slot == voices.size()) voices.emplace_back();
    Voice& v = voices[slot];
    v.clip = std::move(clip);
    v.params = params;
    v.position = 0.0;
    // A fresh number per sound makes ids from the slot's earlier sounds stale, so a late Stop
    // cannot hit the new one.
    v.generation = nextGeneration++;
    // An empty clip does not count as playing, so Advance has no zero length to wrap by.
    v.playing = v.clip->frames() > 0;
    if (!v.playing) v.clip.reset();
    return {static_cast<uint32_t>(slot), v.generation};
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId id) const {
    if (id.IsNull() || id.slot >= voices.size()) return nullptr;
    const Voice& v = voices[id.slot];
    return v.playing && v.generation == id.generation ? &v : nullptr;
}

void NullAudioBackend::Set(VoiceId voice, const VoiceParams& params) {
    if (Find(voice)) voices[voice.slot].params = params;
}

void NullAudioBackend::Stop(VoiceId voice) {
    if (!Find(voice)) return;
    voices[voice.slot].playing = false;
    voices[voice.slot].clip.reset();
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

float NullAudioBackend::Position(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->position) : 0.0f;
}

void NullAudioBackend::Advance(float seconds) {
    // Written this way round so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f)) return;
    for (Voice& v : voices) {
        if (!v.playing) continue;
        double length = static_cast<double>(v.clip->frames()) / v.clip->sampleRate();
        v.position += static_cast<double>(seconds) * std::max(v.params.pitch, 0.0f);
        // 48000 frames at 24000 per second last 2 s: a voice reaching 2.1 s wraps to 0.1 s when
        // looping and ends otherwise.
        if (v.position < length) continue;
        if (v.params.loop) {
            v.position = std::fmod(v.position, length);
        } else {
            v.playing = false;
            v.position = 0.0;
            v.clip.reset();
        }
    }
}

int NullAudioBackend::playingCount() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.playing; }));
}

std::vector<VoiceParams> NullAudioBackend::PlayingParams() const {
    std::vector<VoiceParams> out;
    for (const Voice& v : voices)
        if (v.playing) out.push_back(v.params);
    return out;
}

}  // namespace droplet
