/*
 * Checks how waves are mixed into a synth buffer, how the buffer is finished and turned into a
 * clip, and the formulas behind its sounds. The first test writes past the buffer's end to tell a
 * loop from a one-shot sound. The second runs the finishing steps in sequence on one tone and
 * reads the result back from both the buffer and the clip. The last compares the sine, note and
 * envelope functions with values worked out independently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/SynthBuffer.h"
#include "content/SynthMath.h"

namespace droplet {
namespace {

TEST(SynthBufferTest, WavesWrapInALoopAndStopAtTheEndOfASound) {
    const float wave[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    struct Case {
        bool looping;
        int channels;
        std::vector<float> expected;  // interleaved, 3 frames
    };
    // Four frames written from frame 1 of a three-frame buffer, at gain 0.5,
    // with pan gains 2 (left) and 4 (right).
    const Case cases[] = {
        {false, 1, {0.0f, 0.5f, 1.0f}},
        {true, 1, {1.5f + 0.0f, 0.5f + 2.0f, 1.0f}},
        {false, 2, {0.0f, 0.0f, 1.0f, 2.0f, 2.0f, 4.0f}},
        {true, 2, {3.0f, 6.0f, 1.0f + 4.0f, 2.0f + 8.0f, 2.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.looping ? "loop" : "sound") + ", channels " + std::to_string(c.channels));
        // 3 frames at 22050 Hz.
        SynthBuffer b(22050, 3.0f / 22050.0f, c.channels, c.looping);
        ASSERT_EQ(b.frames(), 3u);
        // Mono ignores the pan gains: frames 1 and 2 get 0.5 and 1. The last two values, 1.5 and
        // 2, are dropped by a sound but added at frames 0 and 1 by a loop, so frame 1 holds 2.5.
        b.AddWave(1, wave, 4, 0.5f, 2.0f, 4.0f);
        // The wave's fourth frame lands on frame 4 = frame 1 of the loop; its
        // third on frame 0.
        std::vector<float> got;
        for (size_t f = 0; f < 3; ++f)
            for (int ch = 0; ch < c.channels; ++ch) got.push_back(b.Get(f, ch));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(SynthBufferTest, FinishingStepsLeaveSilentEndsAndTheAskedPeak) {
    SynthBuffer b(44100, 0.1f);
    // 0.1 s holds 44 whole cycles of 440 Hz, so the sine averages out and 0.3 is the offset to
    // remove.
    for (size_t i = 0; i < b.frames(); ++i) b.Add(i, 0, 0.3f + SineCycles(440.0 * i / 44100.0));
    b.RemoveDc();
    b.FadeEdges(0.005f, 0.005f);
    // Scaling comes last: it keeps the faded ends at zero and sets the final peak.
    b.NormalisePeak(-6.0f);
    EXPECT_NEAR(b.Peak(), DbToGain(-6.0f), 1e-6f);
    EXPECT_EQ(b.Get(0), 0.0f);
    EXPECT_EQ(b.Get(b.frames() - 1), 0.0f);
    double sum = 0.0;
    for (size_t i = 0; i < b.frames(); ++i) sum += b.Get(i);
    EXPECT_LT(std::fabs(sum / b.frames()), 0.01);

    auto clip = b.ToClip();
    EXPECT_EQ(clip->frames(), b.frames());
    // The clip may differ by one 16-bit step.
    for (size_t i = 0; i < b.frames(); i += 97) EXPECT_NEAR(clip->Sample(i), b.Get(i), 1.0f / 32768.0f);
}

TEST(SynthMathTest, TableSineAndEnvelopesMatchTheirFormulas) {
    for (double c : {-1.3, -0.25, 0.0, 0.1, 0.25, 0.5, 0.77, 3.999, 1234.5678})
        EXPECT_NEAR(SineCycles(c), std::sin(2.0 * M_PI * c), 1e-5) << c;
    EXPECT_NEAR(NoteHz(69.0f), 440.0f, 1e-3f);
    EXPECT_NEAR(NoteHz(81.0f), 880.0f, 1e-3f);
    // Attack, decay towards sustain, hold, release to silence.
    EXPECT_EQ(NoteEnvelope(0.0f, 0.01f, 0.1f, 0.5f, 0.3f, 0.05f), 0.0f);
    EXPECT_NEAR(NoteEnvelope(0.01f, 0.01f, 0.1f, 0.5f, 0.3f, 0.05f), 1.0f, 1e-5f);
    // 0.11 s is one decay constant after the 0.01 s attack, giving about 0.684.
    EXPECT_NEAR(NoteEnvelope(0.11f, 0.01f, 0.1f, 0.5f, 0.3f, 0.05f), 0.5f + 0.5f * std::exp(-1.0f), 1e-5f);
    EXPECT_NEAR(NoteEnvelope(0.35f, 0.01f, 0.1f, 0.5f, 0.3f, 0.05f), 0.0f, 1e-6f);
    EXPECT_EQ(NoteEnvelope(0.4f, 0.01f, 0.1f, 0.5f, 0.3f, 0.05f), 0.0f);
    EXPECT_NEAR(HitEnvelope(0.002f + 0.05f, 0.002f, 0.05f), std::exp(-1.0f), 1e-5f);
}

}  // namespace
}  // namespace droplet
