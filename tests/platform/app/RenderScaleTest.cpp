#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/app/RenderScale.h"

namespace droplet::test {
namespace {

constexpr int TARGET = 60;
constexpr float PERIOD = 1.0f / TARGET;

// A device whose frame takes base seconds of fixed work plus pixels
// seconds at the full density (the pixel part shrinks with the square of
// the scale), but never less than the display's period.
struct Device {
    float base;
    float pixels;
    float FrameSeconds(float scale) const { return std::max(PERIOD, base + pixels * scale * scale); }
};

// Runs frames on the device; returns the scale after each window.
std::vector<float> RunWindows(RenderScale& rs, const Device& d, int windows) {
    std::vector<float> scales;
    for (int w = 0; w < windows; ++w) {
        for (int f = 0; f < RenderScale::WINDOW_FRAMES; ++f) rs.Frame(d.FrameSeconds(rs.scale()), TARGET);
        scales.push_back(rs.scale());
    }
    return scales;
}

TEST(RenderScaleTest, AFastDeviceKeepsTheFullDensity) {
    RenderScale rs;
    RunWindows(rs, {0.004f, 0.008f}, 40);
    EXPECT_FLOAT_EQ(rs.scale(), 1.0f);
}

TEST(RenderScaleTest, ASlowDeviceComesDownUntilItHoldsTheTargetAndStaysThere) {
    // The full density takes 50 ms a frame; 0.5 takes about 16 ms.
    RenderScale rs;
    const Device slow{0.004f, 0.046f};
    std::vector<float> scales = RunWindows(rs, slow, 200);
    const float settled = scales.back();
    EXPECT_LT(settled, 1.0f);
    EXPECT_LE(slow.FrameSeconds(settled), PERIOD * RenderScale::SLOW) << "the target holds at the scale it settles on";
    // Hysteresis: after the first seconds it tries a higher step rarely,
    // and never twice in a row.
    int changes = 0;
    for (size_t i = 100; i < scales.size(); ++i) changes += scales[i] != scales[i - 1];
    EXPECT_LE(changes, 8) << "it does not swing between two steps";
}

TEST(RenderScaleTest, RoomComesBackAndTheScaleRisesAgain) {
    RenderScale rs;
    RunWindows(rs, {0.004f, 0.080f}, 30);
    const float low = rs.scale();
    ASSERT_LT(low, 0.7f);
    // After a struggle it is careful: half a minute at most.
    RunWindows(rs, {0.002f, 0.004f}, 90);
    EXPECT_FLOAT_EQ(rs.scale(), 1.0f);
}

// Multisampling is the top rung: it goes first on a slow device (before
// any pixels), and comes back last, once the full density has room.
TEST(RenderScaleTest, MultisamplingGoesFirstAndComesBackLast) {
    RenderScale rs(true);
    ASSERT_TRUE(rs.multisample());
    // Slow only with the extra samples: turning them off is enough.
    const auto frame = [&rs](float smoothSeconds, float plainSeconds) {
        return rs.multisample() ? smoothSeconds : plainSeconds;
    };
    for (int f = 0; f < 400; ++f) rs.Frame(frame(0.060f, PERIOD), TARGET);
    EXPECT_FALSE(rs.multisample());
    EXPECT_FLOAT_EQ(rs.scale(), 1.0f) << "no pixels go while the samples can";

    // Slow without them too: the density comes down, the samples stay off.
    RunWindows(rs, {0.004f, 0.080f}, 30);
    EXPECT_LT(rs.scale(), 0.7f);
    EXPECT_FALSE(rs.multisample());
    // Room again: the density is back before the samples are.
    bool fullBeforeSmooth = true;
    for (int w = 0; w < 200; ++w) {
        for (int f = 0; f < RenderScale::WINDOW_FRAMES; ++f) rs.Frame(0.004f, TARGET);
        if (rs.multisample() && rs.scale() < 1.0f) fullBeforeSmooth = false;
    }
    EXPECT_TRUE(fullBeforeSmooth);
    EXPECT_TRUE(rs.multisample());
    EXPECT_FLOAT_EQ(rs.scale(), 1.0f);

    RenderScale plain;  // a device that never multisampled does not start
    RunWindows(plain, {0.002f, 0.002f}, 100);
    EXPECT_FALSE(plain.multisample());
}

TEST(RenderScaleTest, NothingBelowTheFloorAndLongOrOddFramesAreNotJudged) {
    RenderScale rs;
    RunWindows(rs, {0.2f, 0.0f}, 40);  // hopeless: 5 frames a second at any size
    EXPECT_FLOAT_EQ(rs.scale(), RenderScale::MIN_SCALE);

    RenderScale hidden;
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(hidden.Frame(5.0f, TARGET)) << "a hidden page's return is no slow frame";
        EXPECT_FALSE(hidden.Frame(0.0f, TARGET));
        EXPECT_FALSE(hidden.Frame(0.05f, 0)) << "without a target nothing is judged";
    }
    EXPECT_FLOAT_EQ(hidden.scale(), 1.0f);
}

}  // namespace
}  // namespace droplet::test
