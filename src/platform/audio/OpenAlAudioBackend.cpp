#include "platform/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#ifndef DROPLET_WEB
#include <atomic>
#include <thread>
#endif

#include "platform/audio/AudioClips.h"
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
        StartUploads();
    }

    ~OpenAlAudioBackend() override {
#ifndef DROPLET_WEB
        stopping.store(true, std::memory_order_relaxed);
        if (uploader.joinable()) uploader.join();
#endif
        for (auto& [id, b] : uploaded) alDeleteBuffers(1, &b.name);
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
            if (buffer == FAILED) return {};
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
        v.waiting = buffer == 0;  // not made, or not in the output yet
        v.applied = params;
        if (!v.waiting) Start(v, buffer);
        return {static_cast<uint32_t>(slot), v.generation};
    }

    // Starts the waiting voices whose clips are ready now.
    void Advance(float) override {
        for (Voice& v : voices) {
            if (!v.waiting || !v.clip->ready()) continue;
            const ALuint buffer = BufferFor(v.clip);
            if (buffer == 0) continue;
            v.waiting = false;
            if (buffer != FAILED) {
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

    // BufferFor's answer for a clip the output refused (no OpenAL name is
    // this large).
    static constexpr ALuint FAILED = ~ALuint(0);

    // Puts every clip of the library into the output ahead of its first
    // play, as each is made, on a thread of the output's own: a music loop
    // takes longer to copy than a frame has. Natively only (the web runs no
    // threads: there a clip goes in at its first play).
    void StartUploads() {
#ifndef DROPLET_WEB
        std::vector<std::shared_ptr<const AudioClip>> clips;
        for (const std::string& name : AudioClips::Names())
            if (auto clip = AudioClips::Find(name); clip && clip->frames() > 0 && queued.insert(clip->id()).second)
                clips.push_back(std::move(clip));
        if (clips.empty()) return;
        uploader = std::thread([this, todo = std::move(clips)]() mutable {
            while (!todo.empty() && !stopping.load(std::memory_order_relaxed)) {
                // The clips not made yet wait for the next pass.
                auto made = std::stable_partition(todo.begin(), todo.end(), [](const auto& c) { return !c->ready(); });
                for (auto it = made; it != todo.end() && !stopping.load(std::memory_order_relaxed); ++it) {
                    const ALuint name = Upload(**it, false);
                    std::lock_guard<std::mutex> lock(uploadMutex);
                    if (name) uploaded[(*it)->id()] = {*it, name};
                    queued.erase((*it)->id());
                }
                todo.erase(made, todo.end());
                if (!todo.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
#endif
    }

    // The clip's buffer in the output: made by the uploads, or here when
    // they have not got it (FAILED when the output refuses it), or 0 while
    // the uploads are still to put it in.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = buffers.find(clip->id());
        if (it != buffers.end()) return it->second.name;
        {
            std::lock_guard<std::mutex> lock(uploadMutex);
            if (auto up = uploaded.find(clip->id()); up != uploaded.end()) {
                const ALuint name = up->second.name;
                buffers[clip->id()] = std::move(up->second);
                uploaded.erase(up);
                return name;
            }
            if (queued.count(clip->id())) return 0;
        }
        const ALuint name = Upload(*clip, true);
        if (!name) return FAILED;
        buffers[clip->id()] = {clip, name};
        return name;
    }

    // Copies a made clip into a new OpenAL buffer; 0 when refused (logged on
    // the frame thread; a refusal of the uploads is tried again, and logged,
    // at the first play). Off the frame thread the check asks the buffer, so
    // that the frame thread's alGetError sees only its own errors.
    ALuint Upload(const AudioClip& clip, bool frameThread) {
        bool stereo = clip.channels() == 2;
        ALenum format = stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const void* data = clip.int16Data().data();
        size_t bytes = clip.int16Data().size() * sizeof(int16_t);
        std::vector<int16_t> converted;
        if (clip.format() == SampleFormat::Float32) {
            if (floatFormats) {
                format = stereo ? FORMAT_STEREO_FLOAT32 : FORMAT_MONO_FLOAT32;
                data = clip.floatData().data();
                bytes = clip.floatData().size() * sizeof(float);
            } else {
                converted.reserve(clip.floatData().size());
                for (float s : clip.floatData())
                    converted.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
                data = converted.data();
                bytes = converted.size() * sizeof(int16_t);
            }
        }
        if (frameThread) alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        if (name != 0) alBufferData(name, format, data, static_cast<ALsizei>(bytes), clip.sampleRate());
        ALint size = 0;
        if (name != 0) alGetBufferi(name, AL_SIZE, &size);
        const bool refused = frameThread ? alGetError() != AL_NO_ERROR || size <= 0 : size <= 0;
        if (name == 0 || refused) {
            if (frameThread) Log::Write("audio: OpenAL refused a clip of " + std::to_string(clip.frames()) + " frames");
            if (name != 0) alDeleteBuffers(1, &name);
            return 0;
        }
        return name;
    }

    ALCdevice* device;
    ALCcontext* context;
    bool floatFormats = false;
    float listenerGain = 1.0f;
    std::vector<Voice> voices;
    std::unordered_map<uint64_t, Buffer> buffers;  // the frame thread's
    uint32_t nextGeneration = 1;
    // Shared with the uploads, under uploadMutex: what they have put in the
    // output and the frame thread has not taken yet, and what they have yet
    // to put in.
    std::mutex uploadMutex;
    std::unordered_map<uint64_t, Buffer> uploaded;
    std::unordered_set<uint64_t> queued;
#ifndef DROPLET_WEB
    std::thread uploader;
    std::atomic<bool> stopping{false};
#endif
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
