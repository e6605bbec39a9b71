/*
 * Checks that a deferred clip reports its length from the declared frame count and runs its maker
 * once, on the first sample read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioClip.h"

namespace droplet {
namespace {

TEST(AudioClipTest, ADeferredClipKnowsItsLengthAndMakesItsSamplesOnceWhenFirstRead) {
    int made = 0;
    auto clip = AudioClip::Deferred(1, AudioClip::RATE_HALF, SampleFormat::Int16, 4, [&made] {
        ++made;
        return AudioClip::FromInt16({0, 16384, -16384, 8192}, 1, AudioClip::RATE_HALF);
    });
    EXPECT_EQ(clip->frames(), 4u);
    EXPECT_FLOAT_EQ(clip->length(), 4.0f / AudioClip::RATE_HALF);
    EXPECT_EQ(made, 0) << "the length must not need the samples";

    // The second sample is 16384, and 16384 / 32768 = 0.5.
    EXPECT_FLOAT_EQ(clip->Sample(1), 0.5f);
    EXPECT_EQ(clip->int16Data(), (std::vector<int16_t>{0, 16384, -16384, 8192}));
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace droplet
