#pragma once
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace droplet {

enum class SampleFormat { Int16, Float32 };

// A sound held in memory: interleaved PCM, mono or stereo, 16-bit integer
// or 32-bit float, at 44100 or 22050 Hz. Clips are made once (content
// registers them at start-up, their samples made off the frame thread) and
// shared read-only by sources and backends.
class AudioClip {
public:
    static constexpr int RATE_FULL = 44100;
    static constexpr int RATE_HALF = 22050;

    // Takes interleaved frames. channels is 1 or 2, sampleRate 44100 or
    // 22050, and the sample count a whole number of frames (asserted).
    static std::shared_ptr<AudioClip> FromInt16(std::vector<int16_t> interleaved, int channels, int sampleRate);
    // Float samples are nominally -1..1.
    static std::shared_ptr<AudioClip> FromFloat(std::vector<float> interleaved, int channels, int sampleRate);

    // A clip of known layout whose samples are made later: by Make (a
    // ClipMaker's worker calls it), or on first use of its data. A headless
    // run, which needs only lengths, never makes them. make must give a clip
    // of this layout (asserted); it runs once, on whichever thread asks
    // first (a second asker waits for it).
    static std::shared_ptr<AudioClip> Deferred(int channels, int sampleRate, SampleFormat format, size_t frames,
                                               std::function<std::shared_ptr<AudioClip>()> make);

    int channels() const { return channelCount; }
    int sampleRate() const { return rate; }
    SampleFormat format() const { return sampleFormat; }
    // Frames (one sample per channel each).
    size_t frames() const { return frameCount; }
    // Seconds at normal pitch.
    float length() const { return static_cast<float>(static_cast<double>(frameCount) / rate); }

    // One sample as -1..1 (int16 divided by 32768). frame < frames(), channel < channels().
    float Sample(size_t frame, int channel = 0) const;
    // Raw interleaved data: int16Data() for Int16 clips, floatData() for Float32 ones.
    const std::vector<int16_t>& int16Data() const {
        Fill();
        return pcm16;
    }
    const std::vector<float>& floatData() const {
        Fill();
        return pcmFloat;
    }

    // The samples are there: reading them will not make them. Outputs that
    // must not wait (the frame thread) check this first. Any thread.
    bool ready() const { return madeSamples.load(std::memory_order_acquire); }
    // Makes a deferred clip's samples now, if not made yet. Any thread.
    void Make() const { Fill(); }

    // Unique for every clip made in this run (backends key their copies on it).
    uint64_t id() const { return serial; }

private:
    AudioClip(int channels, int sampleRate, SampleFormat format, size_t frames);
    // Makes a deferred clip's samples; nothing for the others.
    void Fill() const {
        if (!ready()) std::call_once(making, [this] { MakeSamples(); });
    }
    void MakeSamples() const;

    mutable std::vector<int16_t> pcm16;
    mutable std::vector<float> pcmFloat;
    mutable std::function<std::shared_ptr<AudioClip>()> maker;
    mutable std::once_flag making;
    mutable std::atomic<bool> madeSamples{true};
    int channelCount;
    int rate;
    SampleFormat sampleFormat;
    size_t frameCount;
    uint64_t serial;
};

}  // namespace droplet
