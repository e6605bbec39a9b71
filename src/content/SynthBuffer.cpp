/*
 * Collects synthesised sound as interleaved floats and turns it into a 16-bit clip. Voices are
 * added on top of each other from a silent start, so their order matters only for rounding, and
 * nothing is clamped until a clip is made. The finishing steps change the samples in place, except
 * for the two clip makers, which only read them. Every loop here relies on the sample count being
 * the frame count times the channel count.
 */
#include "content/SynthBuffer.h"

#include <algorithm>
#include <cmath>

#include "content/SynthMath.h"
#include "platform/core/Assert.h"

namespace droplet {

SynthBuffer::SynthBuffer(int sampleRate, float seconds, int channels, bool looping)
    : rate(sampleRate),
      channelCount(channels),
      frameCount(FramesFor(sampleRate, seconds)),
      wraps(looping) {
    DROPLET_ASSERT(channels == 1 || channels == 2, "a sound is mono or stereo");
    DROPLET_ASSERT(frameCount > 0, "a sound needs some length");
    // Sized only after both asserts have run: 100 stereo frames become 200 zeros.
    samples.assign(frameCount * static_cast<size_t>(channels), 0.0f);
}

// Splits the write into runs that stop at the buffer's end. In a looping buffer of 100 frames, 30
// samples from frame 90 go to frames 90 to 99 and then 0 to 19; without looping, the second pass
// returns and drops the last 20.
void SynthBuffer::AddWave(size_t frame, const float* wave, size_t count, float gain, float leftGain, float rightGain) {
    leftGain *= gain;
    rightGain *= gain;
    while (count > 0) {
        if (frame >= frameCount) {
            if (!wraps) return;
            frame %= frameCount;
        }
        // The frame is inside the buffer by now, so the subtraction cannot wrap below zero and
        // each pass writes at least one frame.
        size_t run = std::min(count, frameCount - frame);
        float* out = samples.data() + frame * static_cast<size_t>(channelCount);
        if (channelCount == 1) {
            for (size_t i = 0; i < run; ++i) out[i] += gain * wave[i];
        } else {
            for (size_t i = 0; i < run; ++i) {
                out[2 * i] += wave[i] * leftGain;
                out[2 * i + 1] += wave[i] * rightGain;
            }
        }
        frame += run;
        wave += run;
        count -= run;
    }
}

void SynthBuffer::PanGains(float pan, float& leftGain, float& rightGain) {
    // Pan 0 gives 0.125 cycles, where sine and cosine are both about 0.707, and the factor 1.414
    // lifts them to 1. Pan 1 gives 0.25 cycles: left 0, right 1.414. The squares add up to about 2
    // at any pan.
    float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.125f;  // cycles: 0 .. 0.25
    leftGain = SineCycles(angle + 0.25) * 1.41421356f;
    rightGain = SineCycles(angle) * 1.41421356f;
}

void SynthBuffer::RemoveDc() {
    for (int c = 0; c < channelCount; ++c) {
        // Summed in double, since a float total would lose small samples in a long buffer.
        double sum = 0.0;
        for (size_t f = 0; f < frameCount; ++f) sum += Get(f, c);
        float mean = static_cast<float>(sum / static_cast<double>(frameCount));
        // This shifts faded edges away from zero too, so fade after removing the mean.
        for (size_t f = 0; f < frameCount; ++f) samples[f * channelCount + c] -= mean;
    }
}

void SynthBuffer::FadeEdges(float inSeconds, float outSeconds) {
    auto fadeIn = static_cast<size_t>(inSeconds * rate);
    auto fadeOut = static_cast<size_t>(outSeconds * rate);
    for (size_t f = 0; f < frameCount; ++f) {
        float g = 1.0f;
        // A fade of zero frames never enters its branch, which also avoids a division by zero.
        // Where the two fades overlap, their gains multiply.
        if (f < fadeIn) g *= SmoothRamp(static_cast<float>(f) / static_cast<float>(fadeIn));
        size_t fromEnd = frameCount - 1 - f;
        if (fromEnd < fadeOut) g *= SmoothRamp(static_cast<float>(fromEnd) / static_cast<float>(fadeOut));
        if (g == 1.0f) continue;
        for (int c = 0; c < channelCount; ++c) samples[f * channelCount + c] *= g;
    }
}

float SynthBuffer::Peak() const {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

void SynthBuffer::NormalisePeak(float peakDb) {
    float peak = Peak();
    // Silence has no peak to scale by and stays as it is.
    if (peak <= 0.0f) return;
    float scale = DbToGain(peakDb) / peak;
    for (float& s : samples) s *= scale;
}

std::shared_ptr<AudioClip> SynthBuffer::ToClip() const {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float x = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
        pcm[i] = static_cast<int16_t>(x + (x < 0.0f ? -0.5f : 0.5f));  // rounds halves away from zero
    }
    return AudioClip::FromInt16(std::move(pcm), channelCount, rate);
}

std::shared_ptr<AudioClip> SynthBuffer::ToCleanClip(float peakDb) const {
    double sums[2] = {0.0, 0.0};
    float lows[2] = {0.0f, 0.0f}, highs[2] = {0.0f, 0.0f};
    for (size_t f = 0; f < frameCount; ++f)
        for (int c = 0; c < channelCount; ++c) {
            float x = samples[f * channelCount + c];
            sums[c] += x;
            lows[c] = std::min(lows[c], x);
            highs[c] = std::max(highs[c], x);
        }
    float means[2], peak = 0.0f;
    for (int c = 0; c < channelCount; ++c) {
        means[c] = static_cast<float>(sums[c] / static_cast<double>(frameCount));
        // Removing a mean moves all samples of a channel alike, so the new peak follows from the
        // extremes: low -0.2, high 0.6 and mean 0.1 give 0.5. One peak serves both channels, which
        // keeps the stereo balance.
        peak = std::max({peak, highs[c] - means[c], means[c] - lows[c]});
    }
    // Joins the level change and the 16-bit range in one factor; a zero peak gives silence instead
    // of a division by zero.
    float scale = peak > 0.0f ? DbToGain(peakDb) / peak * 32767.0f : 0.0f;
    std::vector<int16_t> pcm(samples.size());
    for (size_t f = 0; f < frameCount; ++f)
        for (int c = 0; c < channelCount; ++c) {
            size_t i = f * channelCount + c;
            float x = std::clamp((samples[i] - means[c]) * scale, -32767.0f, 32767.0f);
            pcm[i] = static_cast<int16_t>(x + (x < 0.0f ? -0.5f : 0.5f));
        }
    return AudioClip::FromInt16(std::move(pcm), channelCount, rate);
}

}  // namespace droplet
