#pragma once
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {

// Float samples that a sound is drawn into, with the finishing steps that
// make it a clean clip. A looping buffer wraps writes past its end to its
// start, so that note tails carry over the loop point.
class SynthBuffer {
public:
    SynthBuffer(int sampleRate, float seconds, int channels = 1, bool looping = false);
    // Frames of a buffer of that length.
    static size_t FramesFor(int sampleRate, float seconds) {
        return static_cast<size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
    }

    int sampleRate() const { return rate; }
    int channels() const { return channelCount; }
    size_t frames() const { return frameCount; }
    bool looping() const { return wraps; }

    // Adds to one channel of a frame. Frames past the end wrap when looping
    // and are dropped otherwise.
    void Add(size_t frame, int channel, float value) {
        if (frame >= frameCount) {
            if (!wraps) return;
            frame %= frameCount;
        }
        samples[frame * static_cast<size_t>(channelCount) + static_cast<size_t>(channel)] += value;
    }
    // Adds a mono value to both channels with gains from PanGains (a mono
    // buffer takes it as it is).
    void AddPanned(size_t frame, float value, float leftGain, float rightGain) {
        if (channelCount == 1) {
            Add(frame, 0, value);
            return;
        }
        Add(frame, 0, value * leftGain);
        Add(frame, 1, value * rightGain);
    }
    // Adds count mono samples from wave, scaled by gain, from frame on:
    // AddPanned(frame + i, gain * wave[i], leftGain, rightGain) for each i.
    void AddWave(size_t frame, const float* wave, size_t count, float gain, float leftGain, float rightGain);
    // Equal-power gains for pan -1 (left) .. 1 (right); both 1 at the centre.
    static void PanGains(float pan, float& leftGain, float& rightGain);
    float Get(size_t frame, int channel = 0) const {
        return samples[frame * static_cast<size_t>(channelCount) + static_cast<size_t>(channel)];
    }

    // Subtracts each channel's mean.
    void RemoveDc();
    // Raised-cosine fades over the first and last seconds, so a sound starts
    // and ends at exactly zero.
    void FadeEdges(float inSeconds, float outSeconds);
    // Largest absolute sample.
    float Peak() const;
    // Scales so the peak sits at peakDb dB below full scale (peakDb < 0).
    void NormalisePeak(float peakDb);

    // Rounds to a 16-bit clip.
    std::shared_ptr<AudioClip> ToClip() const;
    // RemoveDc, NormalisePeak(peakDb) and ToClip in two passes over the
    // samples (for long buffers such as music); the buffer is left as it is.
    std::shared_ptr<AudioClip> ToCleanClip(float peakDb) const;

private:
    std::vector<float> samples;  // interleaved
    int rate;
    int channelCount;
    size_t frameCount;
    bool wraps;
};

}  // namespace droplet
