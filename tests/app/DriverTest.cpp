#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Driver.h"
#include "platform/scene/Reflect.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

class Gauge : public Component {
public:
    static inline bool paused = false;
    float level = 2.5f;
    int count = 3;
    Vec3 where{1, 2, 3};
    std::string label = "Times Up";
    void Bump() { ++count; }
    void Add(int n) { count += n; }
};

class DriverTest : public HeadlessWorld {
protected:
    void SetUp() override {
        Reflect<Gauge>("TestGauge")
            .Field("level", &Gauge::level)
            .Field("count", &Gauge::count)
            .Field("where", &Gauge::where)
            .Field("label", &Gauge::label)
            .Static("paused", &Gauge::paused)
            .Op("Bump", &Gauge::Bump)
            .Op("Add", &Gauge::Add);
        GameObject* o = world().CreateGameObject("HUD");
        o->tag = "Player";
        o->AddComponent<Gauge>();
        Gauge::paused = false;
    }
    // Runs a script; returns the exit code and fills output.
    int Run(const std::string& script) {
        std::FILE* f = std::tmpfile();
        Driver d(world(), [this] { StepFrames(1); }, nullptr, f);
        int rc = d.Run(script, "t.drive");
        std::rewind(f);
        output.clear();
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) output += buf;
        std::fclose(f);
        return rc;
    }
    std::string output;
};

TEST_F(DriverTest, GetPrintsValuesAsTheGameShowsThem) {
    ASSERT_EQ(Run("get Tag:Player/TestGauge.level\n"
                  "get Name:HUD/TestGauge.count\n"
                  "get Type:TestGauge.where\n"
                  "get Type:TestGauge.label\n"
                  "get Static:TestGauge.paused\n"
                  "get Name:HUD/GameObject.active\n"),
              0)
        << output;
    EXPECT_EQ(output,
              "Tag:Player/TestGauge.level = 2.5\n"
              "Name:HUD/TestGauge.count = 3\n"
              "Type:TestGauge.where = (1, 2, 3)\n"
              "Type:TestGauge.label = Times Up\n"
              "Static:TestGauge.paused = false\n"
              "Name:HUD/GameObject.active = true\n");
}

TEST_F(DriverTest, SetCallAndExpectChangeAndCheckTheScene) {
    EXPECT_EQ(Run("set Type:TestGauge.level 8.2\n"
                  "set Static:TestGauge.paused true\n"
                  "call Type:TestGauge.Bump\n"
                  "call Type:TestGauge.Add 10\n"
                  "expect Type:TestGauge.level = 8.2\n"
                  "expect Type:TestGauge.level ~ 8 0.25\n"
                  "expect Type:TestGauge.count = 14\n"
                  "expect Static:TestGauge.paused = true\n"
                  "expect Type:TestGauge.label = Times Up\n"
                  "expect Type:TestGauge.where ~ (1, 2, 3.05) 0.1\n"),
              0)
        << output;
}

TEST_F(DriverTest, StepsAndSecondsAdvanceGameTime) {
    ASSERT_EQ(Run("step 30\nseconds 1.5\n"), 0) << output;
    EXPECT_NEAR(world().time.time(), 2.0f, 1e-4f);
}

TEST_F(DriverTest, AFailedExpectationEndsTheRunWithExitOne) {
    EXPECT_EQ(Run("expect Type:TestGauge.count = 4\nget Type:TestGauge.count\n"), 1);
    EXPECT_EQ(output, "t.drive:1: expected Type:TestGauge.count = 4, got 3\n");
}

struct BadLine {
    std::string line;
    std::string message;
};

class DriverBadLines : public DriverTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(DriverBadLines, NameTheLineAndExitTwo) {
    EXPECT_EQ(Run("step 1\n# a comment\n" + GetParam().line + "\n"), 2);
    EXPECT_EQ(output, "t.drive:3: " + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DriverBadLines,
    ::testing::Values(BadLine{"jump", "unknown command 'jump'"},
                      BadLine{"step", "malformed line, expected: step N"},
                      BadLine{"step 1.5", "expected a frame count, got '1.5'"},
                      BadLine{"get Tag:Nobody/TestGauge.level", "no active object tagged 'Nobody'"},
                      BadLine{"get Type:TestGauge.nothing", "TestGauge has no field 'nothing'"},
                      BadLine{"get Type:NoSuchType.x", "unknown type 'NoSuchType'"},
                      BadLine{"get Player.level", "a path starts with Tag:, Name:, Type: or Static:, got 'Player.level'"},
                      BadLine{"set Type:TestGauge.count many", "set: /: expected an integer, got string"},
                      BadLine{"call Type:TestGauge.Add", "Add takes an integer"},
                      BadLine{"call Type:TestGauge.Fly", "TestGauge has no operation 'Fly'"},
                      BadLine{"expect Type:TestGauge.count 3",
                              "malformed line, expected: expect PATH = VALUE or expect PATH ~ VALUE TOLERANCE"},
                      BadLine{"swipe left", "this run has no input to drive"}));

}  // namespace
}  // namespace droplet::test
