/*
 * Builds clips either with their samples in place or with a maker that supplies them later. Both
 * paths check the layout first and fix the frame count at construction, so lengths are known
 * before any sample exists. Reads go through Fill, which runs MakeSamples once under the
 * once_flag; after that the vectors stay unchanged and threads can share them.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>

#include "platform/core/Assert.h"

namespace droplet {

namespace {
// Atomic because clips may be made on several threads at once; counting starts at 1. A deferred
// clip keeps its own number, not that of the clip its maker returns.
std::atomic<uint64_t> nextSerial{1};

void CheckLayout(size_t samples, int channels, int sampleRate) {
    // Checked first, since the remainder below divides by channels.
    DROPLET_ASSERT(channels == 1 || channels == 2, "an audio clip is mono or stereo");
    DROPLET_ASSERT(sampleRate == AudioClip::RATE_FULL || sampleRate == AudioClip::RATE_HALF,
                   "an audio clip runs at 44100 or 22050 Hz");
    DROPLET_ASSERT(samples % static_cast<size_t>(channels) == 0, "samples must fill whole frames");
}
}  // namespace

AudioClip::AudioClip(int channels, int sampleRate, SampleFormat format, size_t frames)
    : channelCount(channels), rate(sampleRate), sampleFormat(format), frameCount(frames), serial(nextSerial++) {}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::vector<int16_t> interleaved, int channels, int sampleRate) {
    CheckLayout(interleaved.size(), channels, sampleRate);
    // The constructor is private, so make_shared could not reach it.
    std::shared_ptr<AudioClip> clip(new AudioClip(channels, sampleRate, SampleFormat::Int16,
                                                  interleaved.size() / static_cast<size_t>(channels)));
    clip->pcm16 = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::vector<float> interleaved, int channels, int sampleRate) {
    CheckLayout(interleaved.size(), channels, sampleRate);
    std::shared_ptr<AudioClip> clip(new AudioClip(channels, sampleRate, SampleFormat::Float32,
                                                  interleaved.size() / static_cast<size_t>(channels)));
    clip->pcmFloat = std::move(interleaved);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Deferred(int channels, int sampleRate, SampleFormat format, size_t frames,
                                               std::function<std::shared_ptr<AudioClip>()> make) {
    CheckLayout(frames * static_cast<size_t>(channels), channels, sampleRate);
    DROPLET_ASSERT(make != nullptr, "a deferred clip needs a maker");
    std::shared_ptr<AudioClip> clip(new AudioClip(channels, sampleRate, format, frames));
    clip->maker = std::move(make);
    // The flag starts true for ordinary clips. Relaxed order is enough here, as no other thread
    // has the clip yet.
    clip->madeSamples.store(false, std::memory_order_relaxed);
    return clip;
}

void AudioClip::MakeSamples() const {
    auto make = std::move(maker);
    // A moved-from function has an unspecified state, so it is emptied explicitly; what it
    // captured is freed when this call ends.
    maker = nullptr;
    std::shared_ptr<AudioClip> made = make();
    DROPLET_ASSERT(made && made->channelCount == channelCount && made->rate == rate &&
                       made->sampleFormat == sampleFormat && made->frameCount == frameCount,
                   "a deferred clip's maker must keep the layout it promised");
    // The maker may itself return a deferred clip, whose samples must exist before they are moved
    // out. That clip is left without them.
    made->Fill();
    pcm16 = std::move(made->pcm16);
    pcmFloat = std::move(made->pcmFloat);
    // Must come last: a thread that reads true in ready() then also sees the filled vectors.
    madeSamples.store(true, std::memory_order_release);
}

float AudioClip::Sample(size_t frame, int channel) const {
    Fill();
    DROPLET_ASSERT(frame < frameCount && channel >= 0 && channel < channelCount, "sample out of range");
    // Stereo frame 3, channel 1 is at 3 * 2 + 1 = 7.
    size_t i = frame * static_cast<size_t>(channelCount) + static_cast<size_t>(channel);
    if (sampleFormat == SampleFormat::Int16) return static_cast<float>(pcm16[i]) / 32768.0f;
    return pcmFloat[i];
}

}  // namespace droplet
