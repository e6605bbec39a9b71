/*
 * Feeds keys and stick values through scripted input and checks what Input then reports as keys,
 * raw axes and smoothed axes. A change is only queued when it is made; it shows in Input after
 * StepFrames has run a poll. The smoothed axis carries its value from frame to frame, so the
 * number of frames stepped is part of what a test expects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/InputFixture.h"

namespace droplet::test {
namespace {

class KeyAxisInputTest : public InputFixture {};

TEST_F(KeyAxisInputTest, KeysReadDownHeldAndUpLikeButtons) {
    input.Key(KeyCode::Escape, true);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Return));
    // A step with no new event ends the down reading but leaves the key held.
    StepFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    input.Key(KeyCode::Escape, false);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    // A tap inside one frame: down now, up next frame.
    input.Key(KeyCode::LeftShift, true);
    // The release waits for the next poll. Applied together with the press, it would leave no
    // frame in which the key reads as held.
    input.Key(KeyCode::LeftShift, false);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftShift));
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
}

TEST_F(KeyAxisInputTest, RawAxesFollowTheKeysAtOnce) {
    struct Case {
        // Only the first count entries are pressed; a row with one key leaves the second at its
        // zero value, which must not be sent.
        KeyCode keys[2];
        int count;
        float horizontal, vertical;
    } cases[] = {
        {{KeyCode::D}, 1, 1, 0},
        {{KeyCode::RightArrow}, 1, 1, 0},
        {{KeyCode::A}, 1, -1, 0},
        {{KeyCode::LeftArrow}, 1, -1, 0},
        {{KeyCode::W}, 1, 0, 1},
        {{KeyCode::UpArrow}, 1, 0, 1},
        {{KeyCode::S}, 1, 0, -1},
        {{KeyCode::DownArrow}, 1, 0, -1},
        {{KeyCode::A, KeyCode::D}, 2, 0, 0},  // opposite keys cancel
        {{KeyCode::D, KeyCode::S}, 2, 1, -1},
        {{KeyCode::A, KeyCode::LeftArrow}, 2, -1, 0},  // two keys one way are still -1
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.count; ++i) input.Key(c.keys[i], true);
        StepFrames(1);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << static_cast<int>(c.keys[0]);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << static_cast<int>(c.keys[0]);
        // Releasing and stepping here keeps one row's keys out of the next, and shows that the raw
        // axis drops to zero without a delay.
        for (int i = 0; i < c.count; ++i) input.Key(c.keys[i], false);
        StepFrames(1);
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    }
}

TEST_F(KeyAxisInputTest, SmoothedAxisMovesTowardRawAndBack) {
    // The smoothed axis closes in on the raw one by this much a frame, so five frames give five
    // steps as long as that is still below 1.
    const float step = InputSystem::AXIS_SENSITIVITY * DT;
    input.Key(KeyCode::D, true);
    StepFrames(1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), step, 1e-6);
    StepFrames(4);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 5 * step, 1e-5);
    StepFrames(60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f) << "reaches the raw value and stays there";

    input.Key(KeyCode::D, false);
    StepFrames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // The way back to zero has its own rate, AXIS_GRAVITY, and starts from the full 1.0 reached
    // above.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f - InputSystem::AXIS_GRAVITY * DT, 1e-5);
    StepFrames(60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(KeyAxisInputTest, ReversingSnapsThroughZero) {
    input.Key(KeyCode::D, true);
    StepFrames(30);
    ASSERT_GT(Input::GetAxis("Horizontal"), 0.5f);
    input.Key(KeyCode::D, false);
    input.Key(KeyCode::A, true);
    StepFrames(1);
    // The old positive value is dropped at once: one frame after the reversal the axis is a single
    // step below zero, not a step below where it was.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -InputSystem::AXIS_SENSITIVITY * DT, 1e-6);
}

TEST_F(KeyAxisInputTest, TheStickDrivesTheAxesWhenNoKeyIsHeld) {
    input.SetAxis("Horizontal", 0.6f);
    input.SetAxis("Vertical", -0.1f);  // inside the dead zone
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.6f);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    // Smoothing aims at the raw value, so a stick held at 0.6 settles there and not at 1.
    StepFrames(60);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.6f);

    input.Key(KeyCode::LeftArrow, true);  // a key wins over the stick
    StepFrames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    input.Key(KeyCode::LeftArrow, false);
    input.SetAxis("Horizontal", 3.0f);  // out of range: clamped
    StepFrames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
}

TEST_F(KeyAxisInputTest, UnknownAxisReadsZeroAndIsLoggedOnce) {
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    // Both kinds of read share the one log entry for a name.
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(log().Count("no axis named 'Jump'"), 1);
    // Mouse axes can be read but not set, as they come from the mouse's movement.
    input.SetAxis("Mouse X", 1.0f);
    EXPECT_TRUE(log().Contains("only Horizontal and Vertical"));
}

}  // namespace
}  // namespace droplet::test
