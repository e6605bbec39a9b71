#include "platform/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"

namespace droplet {

namespace {

// AL_EXT_FLOAT32 formats.
constexpr ALenum FORMAT_MONO_FLOAT32 = 0x10010;
constexpr ALenum FORMAT_STEREO_FLOAT32 = 0x10011;

bool SameParams(const VoiceParams& a, const VoiceParams& b) {
    return a.volume == b.volume && a.pitch == b.pitch && a.loop == b.loop && a.position == b.position &&
           a.minDistance == b.minDistance && a.maxDistance == b.maxDistance;
}

class OpenAlAudioBackend final : public AudioBackend {
public:
    static constexpr size_t MAX_VOICES = 32;

    OpenAlAudioBackend(ALCdevice* openDevice, ALCcontext* currentContext) : device(openDevice), context(currentContext) {
        floatFormats = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }

    ~OpenAlAudioBackend() override {
        for (Voice& v : voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (auto& [id, b] : buffers) alDeleteBuffers(1, &b.name);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) override {
        if (!clip || clip->frames() == 0) return {};
        // A clip still being made (ClipMaker) waits in its voice; Advance
        // starts it. Making it here would stall the frame.
        ALuint buffer = 0;
        if (clip->ready()) {
            buffer = BufferFor(clip);
            if (!buffer) return {};
        }
        size_t slot = 0;
        while (slot < voices.size() && Playing(voices[slot])) ++slot;
        if (slot == voices.size()) {
            if (voices.size() >= MAX_VOICES) return {};
            Voice v;
            alGetError();
            alGenSources(1, &v.source);
            if (alGetError() != AL_NO_ERROR) return {};
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
            voices.push_back(v);
        }
        Voice& v = voices[slot];
        alSourceStop(v.source);
        v.clip = std::move(clip);
        v.generation = nextGeneration++;
        v.started = true;
        v.waiting = buffer == 0;
        v.applied = params;
        if (!v.waiting) Start(v, buffer);
        return {static_cast<uint32_t>(slot), v.generation};
    }

    // Starts the waiting voices whose clips are ready now.
    void Advance(float) override {
        for (Voice& v : voices) {
            if (!v.waiting || !v.clip->ready()) continue;
            v.waiting = false;
            if (ALuint buffer = BufferFor(v.clip)) {
                Start(v, buffer);
            } else {
                v.started = false;
                v.clip.reset();
            }
        }
    }

    void Set(VoiceId id, const VoiceParams& params) override {
        Voice* v = Find(id);
        if (!v) return;
        if (v->waiting)
            v->applied = params;
        else
            Apply(*v, params, false);
    }

    void Stop(VoiceId id) override {
        Voice* v = Find(id);
        if (!v) return;
        alSourceStop(v->source);
        v->started = false;
        v->waiting = false;
        v->clip.reset();
    }

    bool IsPlaying(VoiceId id) const override {
        const Voice* v = Find(id);
        return v && Playing(*v);
    }

    float Position(VoiceId id) const override {
        const Voice* v = Find(id);
        if (!v || v->waiting || !Playing(*v)) return 0.0f;
        ALfloat seconds = 0.0f;
        alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void SetListenerGain(float gain) override {
        if (gain == listenerGain) return;
        listenerGain = gain;
        alListenerf(AL_GAIN, gain);
    }

private:
    struct Voice {
        ALuint source = 0;
        uint32_t generation = 0;
        bool started = false;  // given a sound that was not stopped through Stop
        bool waiting = false;  // started, but its clip is not ready yet: no buffer, not playing in OpenAL
        std::shared_ptr<const AudioClip> clip;
        VoiceParams applied;
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;  // keeps the id unique while cached
        ALuint name = 0;
    };

    static bool Playing(const Voice& v) {
        if (!v.started) return false;
        if (v.waiting) return true;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    Voice* Find(VoiceId id) {
        if (id.IsNull() || id.slot >= voices.size()) return nullptr;
        Voice& v = voices[id.slot];
        return v.generation == id.generation && v.started ? &v : nullptr;
    }
    const Voice* Find(VoiceId id) const { return const_cast<OpenAlAudioBackend*>(this)->Find(id); }

    void Start(Voice& v, ALuint buffer) {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        Apply(v, v.applied, true);
        alSourcePlay(v.source);
    }

    void Apply(Voice& v, const VoiceParams& p, bool force) {
        if (!force && SameParams(v.applied, p)) return;
        v.applied = p;
        alSourcef(v.source, AL_GAIN, p.volume);
        alSourcef(v.source, AL_PITCH, p.pitch);
        alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // OpenAL looks down -z; our listener frame looks down +z.
        alSource3f(v.source, AL_POSITION, p.position.x, p.position.y, -p.position.z);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, p.minDistance);
        alSourcef(v.source, AL_MAX_DISTANCE, p.maxDistance);
    }

    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip->id());
        if (it != buffers.end()) return it->second.name;
        bool stereo = clip->channels() == 2;
        ALenum format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const void* data = clip->int16Data().data();
        size_t bytes = clip->int16Data().size() * sizeof(int16_t);
        std::vector<int16_t> converted;
        if (clip->format() == SampleFormat::Float32) {
            if (floatFormats) {
                format = stereo ? FORMAT_STEREO_FLOAT32 : FORMAT_MONO_FLOAT32;
                data = clip->floatData().data();
                bytes = clip->floatData().size() * sizeof(float);
            } else {
                converted.reserve(clip->floatData().size());
                for (float s : clip->floatData())
                    converted.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
                data = converted.data();
                bytes = converted.size() * sizeof(int16_t);
            }
        }
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        alBufferData(name, format, data, static_cast<ALsizei>(bytes), clip->sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            Log::Write("audio: OpenAL refused a clip of " + std::to_string(clip->frames()) + " frames");
            alDeleteBuffers(1, &name);
            return 0;
        }
        buffers[clip->id()] = {clip, name};
        return name;
    }

    ALCdevice* device;
    ALCcontext* context;
    bool floatFormats = false;
    float listenerGain = 1.0f;
    std::vector<Voice> voices;
    std::unordered_map<uint64_t, Buffer> buffers;
    uint32_t nextGeneration = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenOpenAlAudioBackend() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Write("audio: OpenAL found no output device");
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        Log::Write("audio: OpenAL could not start a context on its device");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_unique<OpenAlAudioBackend>(device, context);
}

}  // namespace droplet
