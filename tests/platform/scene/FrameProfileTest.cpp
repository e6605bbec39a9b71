#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/FrameProfile.h"
#include "platform/scene/FrameStages.h"
#include "support/engine/EngineWorld.h"

namespace droplet {
namespace {

struct Row {
    std::string name;
    double median = 0, p99 = 0, worst = 0, mean = 0;
};

// The report read back: the frame count of its header and its rows.
struct Report {
    int frames = -1;
    std::vector<Row> rows;
};

Report Read(const std::string& text) {
    Report report;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(sscanf(line.c_str(), "frame time over %d frames (ms): median 99%% worst mean", &report.frames), 1) << line;
    while (std::getline(in, line)) {
        Row row;
        std::istringstream fields(line);
        fields >> row.name >> row.median >> row.p99 >> row.worst >> row.mean;
        EXPECT_FALSE(fields.fail()) << line;
        report.rows.push_back(row);
    }
    return report;
}

const std::vector<std::string> ROWS = {"frame", "logic", "physics", "animation", "interface", "audio", "rendering"};

// What holds whatever the timings: each row in order, its median, 99th
// percentile and worst ascending, the parts' means adding up to the
// frame's, and no part's figure above the frame's (a frame is never shorter
// than any part of it).
void ExpectConsistent(const Report& report) {
    ASSERT_EQ(report.rows.size(), ROWS.size());
    const Row& frame = report.rows[0];
    double parts = 0.0;
    for (size_t r = 0; r < ROWS.size(); ++r) {
        const Row& row = report.rows[r];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.name, ROWS[r]);
        EXPECT_GE(row.median, 0.0);
        EXPECT_LE(row.median, row.p99);
        EXPECT_LE(row.p99, row.worst);
        EXPECT_LE(row.mean, row.worst + 1e-4);
        if (r == 0) continue;
        parts += row.mean;
        EXPECT_LE(row.median, frame.median + 1e-4);
        EXPECT_LE(row.p99, frame.p99 + 1e-4);
        EXPECT_LE(row.worst, frame.worst + 1e-4);
    }
    EXPECT_NEAR(parts, frame.mean, 4e-4) << "the parts' means add up to the frame's";
}

TEST(FrameProfileTest, ReportsEachPartsMedianPercentileWorstAndMeanInMilliseconds) {
    FrameProfile profile;
    // 200 frames: physics takes i µs of frame i (1..200), the interface 5 µs,
    // and every frame 300 µs in all; one frame of 10 ms (the worst).
    for (int i = 1; i <= 200; ++i) {
        profile.AddStage(FrameStage::Physics, i * 1e-6);
        profile.AddStage(FrameStage::PresentInterface, 5e-6);
        profile.EndFrame(i == 150 ? 0.010 : 300e-6);
    }
    Report report = Read(profile.Text());
    EXPECT_EQ(report.frames, 200);
    ExpectConsistent(report);
    const Row& frame = report.rows[0];
    EXPECT_DOUBLE_EQ(frame.median, 0.3);
    EXPECT_DOUBLE_EQ(frame.p99, 0.3);
    EXPECT_DOUBLE_EQ(frame.worst, 10.0);
    const Row& physics = report.rows[2];
    EXPECT_DOUBLE_EQ(physics.median, 0.1);  // rank 100 of 200
    EXPECT_DOUBLE_EQ(physics.p99, 0.198);   // rank 198
    EXPECT_DOUBLE_EQ(physics.worst, 0.2);
    EXPECT_NEAR(physics.mean, 0.1005, 1e-4);
    EXPECT_DOUBLE_EQ(report.rows[4].worst, 0.005);
    EXPECT_DOUBLE_EQ(report.rows[5].worst, 0.0) << "no audio stage ran";
    // Logic is the rest of each frame: 300 µs less physics and interface.
    EXPECT_DOUBLE_EQ(report.rows[1].worst, (10000.0 - 150 - 5) / 1e3);
}

TEST(FrameProfileTest, StagesLongerThanTheFrameLeaveNoNegativeLogic) {
    FrameProfile profile;
    profile.AddStage(FrameStage::PresentRender, 2e-3);
    profile.EndFrame(1e-3);
    Report report = Read(profile.Text());
    ExpectConsistent(report);
    EXPECT_DOUBLE_EQ(report.rows[1].worst, 0.0);
    EXPECT_DOUBLE_EQ(report.rows[0].worst, 2.0);
}

TEST(FrameProfileTest, KeepsTheLastFramesOnly) {
    FrameProfile profile;
    EXPECT_EQ(Read(profile.Text()).frames, 0);
    for (size_t i = 0; i < FrameProfile::MAX_FRAMES; ++i) profile.EndFrame(1.0);
    for (int i = 0; i < 10; ++i) profile.EndFrame(1e-3);
    EXPECT_EQ(profile.frames(), FrameProfile::MAX_FRAMES);
    Report report = Read(profile.Text());
    EXPECT_EQ(report.frames, static_cast<int>(FrameProfile::MAX_FRAMES));
    EXPECT_DOUBLE_EQ(report.rows[0].worst, 1000.0);
    EXPECT_DOUBLE_EQ(report.rows[0].mean, (1000.0 * (FrameProfile::MAX_FRAMES - 10) + 10.0) / FrameProfile::MAX_FRAMES);
}

class FrameProfileWorldTest : public test::EngineWorld {};

TEST_F(FrameProfileWorldTest, AWorldsFramesReportEveryStageThatRan) {
    FrameProfile profile;
    world().stages.profile = &profile;
    volatile double sink = 0.0;
    auto work = [&sink](int n) {
        return [&sink, n] {
            for (int i = 0; i < n; ++i) sink = sink + i;
        };
    };
    world().stages.Set(FrameStage::Physics, work(2000));
    world().stages.Set(FrameStage::Animate, work(1000));
    world().stages.Set(FrameStage::PresentAudio, work(500));
    StepFrames(120);
    world().stages.profile = nullptr;
    StepFrames(5);  // not counted

    Report report = Read(profile.Text());
    EXPECT_EQ(report.frames, 120);
    ExpectConsistent(report);
    EXPECT_GT(report.rows[2].worst, 0.0) << "physics";
    EXPECT_GT(report.rows[3].worst, 0.0) << "animation";
    EXPECT_GT(report.rows[5].worst, 0.0) << "audio";
}

}  // namespace
}  // namespace droplet
