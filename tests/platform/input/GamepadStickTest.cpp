// What a gamepad gives the input system's stick axes, for both window
// backends.
#include <gtest/gtest.h>

#include <string>

#include "platform/input/GamepadStick.h"
#include "platform/input/InputSystem.h"

namespace droplet {
namespace {

struct PadCase {
    std::string name;
    GamepadState pad;
    Vec2 axes;
};

class GamepadAxesTest : public ::testing::TestWithParam<PadCase> {};

// The pad's stick measures y downwards and the axes upwards, so y changes sign: 0.75 on the stick
// reads -0.75. A d-pad direction replaces only its own axis, as in the row where left gives x -1
// and y keeps the stick's -0.75.
TEST_P(GamepadAxesTest, StickWithYUpAndTheDpadWinningOnItsAxis) {
    EXPECT_EQ(GamepadStick::Axes(GetParam().pad), GetParam().axes);
}

// The lambda turns each row's name into part of the test's name, so names must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, GamepadAxesTest,
    ::testing::Values(
        PadCase{"Centred", {}, {0, 0}},
        PadCase{"StickDownRightReadsDownRight", {.stick = {0.5f, 0.75f}}, {0.5f, -0.75f}},
        PadCase{"DpadLeftOverTheStick", {.stick = {0.5f, 0.75f}, .left = true}, {-1.0f, -0.75f}},
        PadCase{"DpadUpOverTheStick", {.stick = {0.5f, 0.75f}, .up = true}, {0.5f, 1.0f}},
        PadCase{"BothWaysHeldLeaveTheStick",
                {.stick = {0.25f, -0.5f}, .left = true, .right = true, .up = true, .down = true},
                {0.25f, 0.5f}},
        PadCase{"DpadRightAndDown", {.right = true, .down = true}, {1.0f, -1.0f}}),
    [](const auto& tested) { return tested.param.name; });

// Update feeds the stick to the input system and Poll makes it readable in frame(), so each check
// needs both calls, in that order.
TEST(GamepadStickTest, TheAxesReachInputAndCentreWhenThePadGoes) {
    InputSystem input;
    GamepadStick gamepad;
    const GamepadState pad{.stick = {-0.5f, -0.8f}};
    gamepad.Update(&pad, input);
    input.Poll(1.0f / 60.0f);
    EXPECT_EQ(input.frame().axisRaw, Vec2(-0.5f, 0.8f));

    gamepad.Update(&pad, input);  // unchanged: nothing new to feed
    input.Poll(1.0f / 60.0f);
    EXPECT_EQ(input.frame().axisRaw, Vec2(-0.5f, 0.8f));

    // A null pad means none is connected. Without this feed of zero the last position would stay,
    // as it did through the unchanged update.
    gamepad.Update(nullptr, input);
    input.Poll(1.0f / 60.0f);
    EXPECT_EQ(input.frame().axisRaw, Vec2(0.0f, 0.0f));
}

}  // namespace
}  // namespace droplet
