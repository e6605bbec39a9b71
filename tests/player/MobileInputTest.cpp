/*
 * Checks how MobileInput turns pointer and key input into one-frame flags for a tap and four swipe
 * directions. Each test queues events on the input fixture, steps the world one frame and compares
 * the flags as a short string, so the order of events and frames is part of what is tested. Most
 * pointer tests run for both mouse and finger and expect the same strings. One reader serves a
 * whole test, so what one case leaves behind would show in the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputFixture.h"
#include "player/MobileInput.h"

namespace droplet::test {
namespace {

// The five flags of one frame, as "tap left right up down" letters.
std::string Flags(const MobileInput& m) {
    // The letters come in a fixed order, so a tap and a right swipe in one frame would read "TR"
    // and fail a comparison with "T" or "R". An empty string means no flag is set.
    std::string s;
    if (m.Tap()) s += "T";
    if (m.SwipeLeft()) s += "L";
    if (m.SwipeRight()) s += "R";
    if (m.SwipeUp()) s += "U";
    if (m.SwipeDown()) s += "D";
    return s;
}

class MobileInputTest : public InputFixture {
protected:
    void SetUp() override { reader = world().CreateGameObject("Input")->AddComponent<MobileInput>(); }

    // One frame; its flags.
    std::string Frame() {
        // Events sent before this call are seen by this step; the flags are read after it, before
        // another frame can change them.
        StepFrames(1);
        return Flags(*reader);
    }

    enum class Device { Mouse, Finger };

    void Down(Device d, Vec2 p) {
        if (d == Device::Mouse)
            input.PressMouse(p.x, p.y);
        else
            input.Touch(0, TouchPhase::Began, p.x, p.y);
    }
    void MoveTo(Device d, Vec2 p) {
        if (d == Device::Mouse)
            input.MoveMouse(p.x, p.y);
        else
            input.Touch(0, TouchPhase::Moved, p.x, p.y);
    }
    void Up(Device d, Vec2 p) {
        if (d == Device::Mouse)
            input.ReleaseMouse(p.x, p.y);
        else
            input.Touch(0, TouchPhase::Ended, p.x, p.y);
    }

    // Flags of each frame of: press at start, drag by delta, release.
    std::vector<std::string> Drag(Device d, Vec2 start, Vec2 delta) {
        // The press and the move get a frame each, because travel first seen together with the
        // release gives no swipe.
        std::vector<std::string> frames;
        Down(d, start);
        frames.push_back(Frame());
        MoveTo(d, start + delta);
        frames.push_back(Frame());
        Up(d, start + delta);
        frames.push_back(Frame());
        return frames;
    }

    // Away from (0, 0), since a press exactly there is not tracked and could never swipe.
    static constexpr Vec2 START{400.0f, 300.0f};
    MobileInput* reader = nullptr;
};

using Frames = std::vector<std::string>;

TEST_F(MobileInputTest, ADragBecomesASwipeOnceItIsLongerThanTheDeadZone) {
    struct Case {
        Vec2 delta;
        const char* swipe;
    };
    // The length decides whether there is a swipe, the larger component decides which: (-60, 90)
    // is about 108 long and 90 beats 60, so it is "U".
    const std::vector<Case> cases = {
        {{100.0f, 0.0f}, ""},  // exactly the dead zone
        {{-100.0f, 0.0f}, ""},
        {{60.0f, 80.0f}, ""},  // length exactly 100 on a slant
        {{0.0f, -99.0f}, ""},
        {{100.01f, 0.0f}, "R"},
        {{-100.01f, 0.0f}, "L"},
        {{0.0f, 100.01f}, "U"},  // y grows upwards
        {{0.0f, -100.01f}, "D"},
        {{90.0f, -60.0f}, "R"},
        {{-60.0f, 90.0f}, "U"},
        {{80.0f, 80.0f}, "U"},  // a perfect diagonal is vertical
        {{-80.0f, 80.0f}, "U"},
        {{80.0f, -80.0f}, "D"},
        {{-80.0f, -80.0f}, "D"},
    };
    for (Device d : {Device::Mouse, Device::Finger}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(d == Device::Mouse ? "mouse " : "finger ") + std::to_string(c.delta.x) + ", " +
                         std::to_string(c.delta.y));
            EXPECT_EQ(Drag(d, START, c.delta), (Frames{"T", c.swipe, ""}));
            // After the release the start point is back at zero, ready for the next case.
            EXPECT_EQ(reader->startTouch, Vec2(0, 0));
        }
    }
}

TEST_F(MobileInputTest, OnePressGivesAtMostOneSwipe) {
    for (Device d : {Device::Mouse, Device::Finger}) {
        SCOPED_TRACE(d == Device::Mouse ? "mouse" : "finger");
        Down(d, START);
        EXPECT_EQ(Frame(), "T");
        MoveTo(d, START + Vec2(150, 0));
        EXPECT_EQ(Frame(), "R");
        EXPECT_FALSE(reader->isDragging);
        EXPECT_EQ(Frame(), "");  // held still
        // Now 400 pixels from the press, far past the dead zone, yet the swipe already given has
        // ended this drag.
        MoveTo(d, START + Vec2(400, 0));
        EXPECT_EQ(Frame(), "");
        MoveTo(d, START + Vec2(400, 300));
        EXPECT_EQ(Frame(), "");
        EXPECT_EQ(reader->SwipeDelta(), Vec2(0, 0));
        Up(d, START + Vec2(400, 300));
        EXPECT_EQ(Frame(), "");
        // A new press swipes again.
        EXPECT_EQ(Drag(d, START, Vec2(0, -150)), (Frames{"T", "D", ""}));
    }
}

TEST_F(MobileInputTest, TheDragIsMeasuredFromThePressWhileHeld) {
    Down(Device::Finger, START);
    EXPECT_EQ(Frame(), "T");
    EXPECT_TRUE(reader->isDragging);
    EXPECT_EQ(reader->startTouch, START);
    MoveTo(Device::Finger, START + Vec2(30, -50));
    EXPECT_EQ(Frame(), "");
    EXPECT_EQ(reader->SwipeDelta(), Vec2(30, -50));
    // Small moves add up: 106 pixels from the press, mostly downwards.
    MoveTo(Device::Finger, START + Vec2(70, -80));
    // The second move alone is (40, -30), only 50 pixels, so this swipe needs the distance from
    // the press, not from the last frame.
    EXPECT_EQ(Frame(), "D");
}

TEST_F(MobileInputTest, TravelFirstSeenAsThePressEndsDoesNotCount) {
    for (Device d : {Device::Mouse, Device::Finger}) {
        SCOPED_TRACE(d == Device::Mouse ? "mouse" : "finger");
        Down(d, START);
        EXPECT_EQ(Frame(), "T");
        Up(d, START + Vec2(300, 0));  // moved and lifted within one frame
        EXPECT_EQ(Frame(), "");
        EXPECT_FALSE(reader->isDragging);
        EXPECT_EQ(reader->startTouch, Vec2(0, 0));
        EXPECT_EQ(Frame(), "");
    }
}

TEST_F(MobileInputTest, APressAtTheScreenOriginIsNotTracked) {
    for (Device d : {Device::Mouse, Device::Finger}) {
        SCOPED_TRACE(d == Device::Mouse ? "mouse" : "finger");
        EXPECT_EQ(Drag(d, Vec2(0, 0), Vec2(300, 0)), (Frames{"T", "", ""}));
        // One pixel off the origin is enough for the press to be tracked.
        EXPECT_EQ(Drag(d, Vec2(0, 1), Vec2(300, 0)), (Frames{"T", "R", ""}));
    }
}

TEST_F(MobileInputTest, ATapIsReportedForOneFrameOnEveryPress) {
    for (Device d : {Device::Mouse, Device::Finger}) {
        SCOPED_TRACE(d == Device::Mouse ? "mouse" : "finger");
        Down(d, START);
        EXPECT_EQ(Frame(), "T");
        EXPECT_EQ(Frame(), "");
        Up(d, START);
        EXPECT_EQ(Frame(), "");
        // A press that moves a little and is lifted: only the tap.
        EXPECT_EQ(Drag(d, START, Vec2(5, 5)), (Frames{"T", "", ""}));
    }
}

TEST_F(MobileInputTest, OnlyTheFirstFingerCounts) {
    // The first finger has id 1 here, so a reader that looked for id 0 would fail.
    input.Touch(1, TouchPhase::Began, START.x, START.y);
    EXPECT_EQ(Frame(), "T");
    input.Touch(2, TouchPhase::Began, 700, 700);
    EXPECT_EQ(Frame(), "");  // the second finger neither taps
    // 500 pixels to the left, which would be a swipe if this finger were followed.
    input.Touch(2, TouchPhase::Moved, 200, 700);
    EXPECT_EQ(Frame(), "");  // nor swipes
    input.Touch(1, TouchPhase::Moved, START.x, START.y + 150);
    EXPECT_EQ(Frame(), "U");
}

TEST_F(MobileInputTest, ArrowKeysAndWasdSwipeOncePerKeyPress) {
    struct Case {
        KeyCode key;
        const char* swipe;
    };
    const std::vector<Case> cases = {
        {KeyCode::LeftArrow, "L"}, {KeyCode::A, "L"},  {KeyCode::RightArrow, "R"}, {KeyCode::D, "R"},
        {KeyCode::UpArrow, "U"},   {KeyCode::W, "U"},  {KeyCode::DownArrow, "D"},  {KeyCode::S, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swipe);
        input.Key(c.key, true);
        EXPECT_EQ(Frame(), c.swipe);
        EXPECT_EQ(Frame(), "");  // held
        input.Key(c.key, false);
        EXPECT_EQ(Frame(), "");
    }
    // Keys leave a press of the pointer alone.
    Down(Device::Mouse, START);
    EXPECT_EQ(Frame(), "T");
    input.Key(KeyCode::A, true);
    EXPECT_EQ(Frame(), "L");
    MoveTo(Device::Mouse, START + Vec2(150, 0));
    // A is still held but gives no second "L", and the key's swipe did not end the drag, which
    // still counts from START.
    EXPECT_EQ(Frame(), "R");
}

TEST_F(MobileInputTest, TheLatestReaderIsTheInstance) {
    EXPECT_EQ(MobileInput::Instance.Get(), reader);
    MobileInput* second = world().CreateGameObject("Second input")->AddComponent<MobileInput>();
    StepFrames(1);
    EXPECT_EQ(MobileInput::Instance.Get(), second);
    // The newer reader takes over Instance without destroying the older one, unlike a second
    // PlayerMotor, which destroys its own object.
    EXPECT_TRUE(reader->IsAlive());
}

}  // namespace
}  // namespace droplet::test
