/*
 * Runs small driver scripts against a headless world and checks the exit code and the exact text
 * written. The fixture puts one component with known values into the world, and Run feeds the
 * script to a Driver whose callback advances that world, so a script can read, change and check
 * the component by path. The input tests add a scripted input, whose touches and keys pass through
 * the shared input system to the game's swipe reader and come back as counts that scripts check.
 * Exit code 0 means a finished script, 1 a failed expectation, 2 a bad line.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/Driver.h"
#include "app/ScriptedDriverInput.h"
#include "platform/input/InputSystem.h"
#include "player/MobileInput.h"
#include "platform/scene/Reflect.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

class Gauge : public Component {
public:
    // One value for the whole process, not per gauge, so it outlives a test's world;
    // DriverTest::SetUp puts it back to false.
    static inline bool paused = false;
    float level = 2.5f;
    int count = 3;
    Vec3 where{1, 2, 3};
    std::string label = "Times Up";
    int frames = 0;  // run-time state: counted by the gauge itself
    void Update() override { ++frames; }
    void Bump() { ++count; }
    void Add(int n) { count += n; }

    // The names bound here are what scripts write after the dot; the part before it is the name
    // given to RegisterType, TestGauge, not the class name.
    static void Bind(Reflect<Gauge>& type) {
        DROPLET_FIELD(level);
        DROPLET_FIELD(count);
        DROPLET_FIELD(where);
        DROPLET_FIELD(label);
        DROPLET_STATE(frames);
        DROPLET_STATIC(paused);
        DROPLET_OP(Bump);
        DROPLET_OP(Add);
    }
};

class DriverTest : public HeadlessWorld {
protected:
    void SetUp() override {
        RegisterType<Gauge>("TestGauge");
        GameObject* o = world().CreateGameObject("HUD");
        o->tag = "Player";
        o->AddComponent<Gauge>();
        Gauge::paused = false;
    }
    // Runs a script with frames of dt; returns the exit code and fills output.
    int Run(const std::string& script, DriverInput* input = nullptr, float dt = DT) {
        std::FILE* f = std::tmpfile();
        // Each callback moves the world by one frame of dt. The input may stay null; a command
        // such as swipe then ends the run with exit code 2.
        Driver d(world(), [this, dt] { world().Step(dt); }, input, f);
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
    // Starting from 3, Bump gives 4 and Add 10 gives 14. The ~ form allows a difference: 8.2 is
    // 0.2 from 8, within 0.25, and in the vector z differs by 0.05, within 0.1.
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

// Scene files may not set run-time state; the driver, a debugging tool,
// reads it and may set it.
TEST_F(DriverTest, RunTimeStateIsReadAndSetLikeAField) {
    EXPECT_EQ(Run("step 3\n"
                  "expect Type:TestGauge.frames = 3\n"
                  "set Name:HUD/TestGauge.frames 40\n"
                  "step 2\n"
                  "get Tag:Player/TestGauge.frames\n"),
              0)
        << output;
    EXPECT_EQ(output, "Tag:Player/TestGauge.frames = 42\n");
}

TEST_F(DriverTest, StepsAndSecondsAdvanceGameTime) {
    // The total of 2 s rests on DT being 1/60: 30 frames give 0.5 s and the second line adds 1.5
    // s.
    ASSERT_EQ(Run("step 30\nseconds 1.5\n"), 0) << output;
    EXPECT_NEAR(world().time.time(), 2.0f, 1e-4f);
}

// Form feeds, vertical tabs and the rest of ASCII whitespace separate words
// like spaces; a line of nothing else is blank.
TEST_F(DriverTest, WhitespaceOfEveryKindSeparatesWordsAndBlankLinesAreSkipped) {
    // The first three lines hold whitespace alone and do nothing; then 2 and 3 frames make the 5
    // that the last line expects. A carriage return before the line end counts as whitespace too,
    // so CRLF scripts work.
    ASSERT_EQ(Run("\f\n\v\n \t\r\n\f\v\f\nstep\f2\n\vstep\v3\f\r\nexpect\tType:TestGauge.frames\f=\v5\n"), 0) << output;
    EXPECT_EQ(output, "");
}

TEST_F(DriverTest, AFailedExpectationEndsTheRunWithExitOne) {
    EXPECT_EQ(Run("expect Type:TestGauge.count = 4\nget Type:TestGauge.count\n"), 1);
    EXPECT_EQ(output, "t.drive:1: expected Type:TestGauge.count = 4, got 3\n");
}

// Counts the swipes the game's swipe reader reports.
class SwipeCounter : public Component {
public:
    int left = 0, right = 0, up = 0, down = 0;
    static void Bind(Reflect<SwipeCounter>& type) {
        DROPLET_FIELD(left);
        DROPLET_FIELD(right);
        DROPLET_FIELD(up);
        DROPLET_FIELD(down);
    }
    void Update() override {
        MobileInput* in = MobileInput::Instance.Get();
        if (!in) return;
        // Adds what the reader reports for this frame alone; a swipe still reported in the next
        // frame would count twice and miss the exact counts in the scripts.
        left += in->SwipeLeft();
        right += in->SwipeRight();
        up += in->SwipeUp();
        down += in->SwipeDown();
    }
};

class DriverInputTest : public DriverTest {
protected:
    void SetUp() override {
        DriverTest::SetUp();
        // InputSystem::Main() is shared by the tests in the process, so touches or keys left by an
        // earlier one must go before the swipe reader runs.
        InputSystem::Main().Reset();
        RegisterType<SwipeCounter>("TestSwipeCounter");
        world().CreateGameObject("Input")->AddComponent<MobileInput>();
        world().CreateGameObject("Counter")->AddComponent<SwipeCounter>();
        // One frame runs before the script, so time and the gauge's frame count do not start at
        // zero in these tests.
        StepFrames(1);
    }
    void TearDown() override { InputSystem::Main().Reset(); }
    ScriptedDriverInput input;
};

TEST_F(DriverInputTest, ScriptedSwipesKeysAndDragsReachTheGamesSwipeReader) {
    // The right swipe comes from the RightArrow key. The second up comes from the drag from y 900
    // to 1100, so y grows upwards.
    EXPECT_EQ(Run("swipe left\nswipe up\nswipe down\n"
                  "key down RightArrow\nstep 1\nkey up RightArrow\nstep 1\n"
                  "press 300 900\nstep 1\ndrag 300 1100\nstep 1\nrelease 300 1100\nstep 1\n"
                  "expect Type:TestSwipeCounter.left = 1\nexpect Type:TestSwipeCounter.right = 1\n"
                  "expect Type:TestSwipeCounter.up = 2\nexpect Type:TestSwipeCounter.down = 1\n",
                  &input),
              0)
        << output;
}

// Game time in a script does not depend on the frame time: `seconds` runs
// to the script's own clock, so whole frames never add up over many lines
// (0.045 s does not divide 0.3 s; 0.0333333 s adds up to a little less than
// a second in 30 frames), and a swipe counts as 5/60 s however many frames
// its press, drag and release take. Each swipe still reaches the game once.
TEST_F(DriverInputTest, SecondsAndSwipesKeepTheScriptsTimeAtAnyFrameTime) {
    std::string script = "swipe left\n";
    for (int i = 0; i < 10; ++i) script += "seconds 0.3\n";
    script += "swipe right\nswipe up\nseconds 1\n"
              "expect Type:TestSwipeCounter.left = 1\nexpect Type:TestSwipeCounter.right = 1\n"
              "expect Type:TestSwipeCounter.up = 1\n";
    // Rounding each line up to whole frames would show here: at 0.045 s, 0.3 s needs 7 frames or
    // 0.315 s, and ten such lines would end 0.15 s late, more than the one frame allowed below.
    for (float dt : {1.0f / 60.0f, 0.0333333f, 0.045f, 0.05f, 0.1f}) {
        SCOPED_TRACE(dt);
        // SetUp is called by hand to fill the new world; without a fresh one the swipe counts
        // would carry over and the expected 1 would fail in the second round.
        ResetWorld();
        InputSystem::Main().Reset();
        SetUp();
        const double start = world().time.timeAsDouble();
        ASSERT_EQ(Run(script, &input, dt), 0) << output;
        // Three swipes and four seconds on the clock; the last `seconds`
        // ends on the first frame that reaches it.
        const double clock = start + 3 * 5.0 / 60.0 + 4.0;
        const double now = world().time.timeAsDouble();
        // The run may end up to one frame late but not early, apart from rounding: at 0.045 s the
        // end lies between 4.249 and 4.295 s after start.
        EXPECT_GE(now, clock - 1e-3);
        EXPECT_LT(now, clock + dt);
    }
}

TEST_F(DriverInputTest, TouchesGoThroughWithTheirPhases) {
    // A step follows each touch line so that a frame sees that phase before the next replaces it.
    // The last step is 2 frames, so one passes after the cancelled phase was delivered.
    EXPECT_EQ(Run("touch 4 began 100 200\nstep 1\ntouch 4 moved 100 250\nstep 1\n"
                  "touch 4 stationary 100 250\nstep 1\ntouch 4 ended 100 250\nstep 1\n"
                  "touch 5 began 10 10\nstep 1\ntouch 5 cancelled 10 10\nstep 2\n",
                  &input),
              0)
        << output;
    EXPECT_EQ(InputSystem::Main().frame().touches.size(), 0u) << "every finger ended";
}

TEST_F(DriverInputTest, UnknownKeysAndPhasesNameTheLine) {
    EXPECT_EQ(Run("key down Nope\n", &input), 2);
    EXPECT_EQ(output, "t.drive:1: unknown key 'Nope'\n");
    EXPECT_EQ(Run("touch 1 wiggle 1 2\n", &input), 2);
    EXPECT_EQ(output, "t.drive:1: unknown touch phase 'wiggle'\n");
}

TEST_F(DriverInputTest, TouchIdsAndCoordinatesOutOfRangeNameTheLine) {
    // -2147483649 is one below the smallest 32-bit integer. A bad coordinate is reported together
    // with its partner, as in '5 -1e7', where 5 alone would pass.
    const std::pair<const char*, const char*> cases[] = {
        {"touch 99999999999 began 1 2", "t.drive:1: expected a touch id, a whole number in 32-bit range, got '99999999999'\n"},
        {"touch -2147483649 began 1 2", "t.drive:1: expected a touch id, a whole number in 32-bit range, got '-2147483649'\n"},
        {"touch 1e300 began 1 2", "t.drive:1: expected a touch id, a whole number in 32-bit range, got '1e300'\n"},
        {"touch 1 began 1e300 2",
         "t.drive:1: expected pixel coordinates within +-1000000 (the limit, Driver::MAX_PIXEL), got '1e300 2'\n"},
        {"press 5 -1e7", "t.drive:1: expected pixel coordinates within +-1000000 (the limit, Driver::MAX_PIXEL), got '5 -1e7'\n"},
    };
    for (const auto& [line, message] : cases) {
        EXPECT_EQ(Run(std::string(line) + "\n", &input), 2) << line;
        EXPECT_EQ(output, message);
    }
    // The limits themselves are accepted: the largest 32-bit id and coordinates of exactly plus
    // and minus 1000000.
    EXPECT_EQ(Run("touch 2147483647 began 1000000 -1000000\nstep 1\n", &input), 0) << output;
}

struct BadLine {
    std::string line;
    std::string message;
};

class DriverBadLines : public DriverTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(DriverBadLines, NameTheLineAndExitTwo) {
    // A good line and a comment come first, so the reported number 3 shows that comment lines are
    // counted as well.
    EXPECT_EQ(Run("step 1\n# a comment\n" + GetParam().line + "\n"), 2);
    EXPECT_EQ(output, "t.drive:3: " + GetParam().message + "\n");
}

// The numbers sit around the limits: 36001 is one frame too many, and 3000000000 does not fit a
// signed 32-bit integer, so it must be refused rather than wrapped. A long unknown command is cut
// to 60 characters, here jump and 56 x, before the dots. The same swipe left works in
// DriverInputTest, where Run is given an input.
INSTANTIATE_TEST_SUITE_P(
    Table, DriverBadLines,
    ::testing::Values(BadLine{"jump", "unknown command 'jump'"},
                      BadLine{"step", "malformed line, expected: step N"},
                      BadLine{"step 1.5", "expected a frame count from 0 to 36000 (the limit, Driver::MAX_STEP_FRAMES), got '1.5'"},
                      BadLine{"step 3000000000", "expected a frame count from 0 to 36000 (the limit, Driver::MAX_STEP_FRAMES), got '3000000000'"},
                      BadLine{"step 1e20", "expected a frame count from 0 to 36000 (the limit, Driver::MAX_STEP_FRAMES), got '1e20'"},
                      BadLine{"step 36001", "expected a frame count from 0 to 36000 (the limit, Driver::MAX_STEP_FRAMES), got '36001'"},
                      BadLine{"step -1", "expected a frame count from 0 to 36000 (the limit, Driver::MAX_STEP_FRAMES), got '-1'"},
                      BadLine{"seconds 1e12", "expected a number of seconds from 0 to 600 (the limit, Driver::MAX_SECONDS), got '1e12'"},
                      BadLine{"seconds nan", "expected a number of seconds from 0 to 600 (the limit, Driver::MAX_SECONDS), got 'nan'"},
                      BadLine{"\x01", "unknown command '\x01'"},
                      BadLine{"step\f1\vx", "malformed line, expected: step N"},
                      BadLine{std::string(5000, 'x'), "the line is longer than 4096 bytes (the limit, Driver::MAX_LINE_BYTES)"},
                      BadLine{"jump" + std::string(200, 'x'), "unknown command 'jump" + std::string(56, 'x') + "...'"},
                      BadLine{"get Tag:Nobody/TestGauge.level", "no active object tagged 'Nobody'"},
                      BadLine{"get Type:TestGauge.nothing", "TestGauge has no field 'nothing'"},
                      BadLine{"get Type:NoSuchType.x", "unknown type 'NoSuchType'"},
                      BadLine{"get Player.level", "a path starts with Tag:, Name:, Type: or Static:, got 'Player.level'"},
                      BadLine{"set Type:TestGauge.count many", "set: /: expected an integer, got string"},
                      BadLine{"call Type:TestGauge.Add", "Add takes an integer"},
                      BadLine{"call Type:TestGauge.Add 99999999999", "Add takes an integer"},
                      BadLine{"call Type:TestGauge.Fly", "TestGauge has no operation 'Fly'"},
                      BadLine{"expect Type:TestGauge.count 3",
                              "malformed line, expected: expect PATH = VALUE or expect PATH ~ VALUE TOLERANCE"},
                      BadLine{"swipe left", "this run has no input to drive"}));

}  // namespace
}  // namespace droplet::test
