#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Screen.h"
#include "platform/input/InputFixture.h"

namespace droplet::test {
namespace {

// One frame's reading of a mouse button: down, held, up.
struct ButtonRead {
    bool down, held, up;
    bool operator==(const ButtonRead&) const = default;
};

ButtonRead Read(int button) {
    return {Input::GetMouseButtonDown(button), Input::GetMouseButton(button), Input::GetMouseButtonUp(button)};
}

void PrintTo(const ButtonRead& r, std::ostream* os) {
    *os << "{down " << r.down << ", held " << r.held << ", up " << r.up << "}";
}

class MouseInputTest : public InputFixture {};

TEST_F(MouseInputTest, DownAndUpLastOneFrameHeldLastsUntilRelease) {
    std::vector<ButtonRead> frames;
    input.PressMouse(10, 20);
    for (int i = 0; i < 3; ++i) {
        StepFrames(1);
        frames.push_back(Read(0));
    }
    input.ReleaseMouse();
    for (int i = 0; i < 2; ++i) {
        StepFrames(1);
        frames.push_back(Read(0));
    }
    EXPECT_EQ(frames, (std::vector<ButtonRead>{{true, true, false},
                                               {false, true, false},
                                               {false, true, false},
                                               {false, false, true},
                                               {false, false, false}}));
}

TEST_F(MouseInputTest, AClickInsideOneFrameReadsDownThenUpInTheNextFrame) {
    input.PressMouse(300, 400);
    input.ReleaseMouse(310, 405);
    StepFrames(1);
    EXPECT_EQ(Read(0), (ButtonRead{true, true, false}));
    EXPECT_EQ(Input::mousePosition(), Vec2(300, 400)) << "the press frame reports where the press happened";
    StepFrames(1);
    EXPECT_EQ(Read(0), (ButtonRead{false, false, true}));
    EXPECT_EQ(Input::mousePosition(), Vec2(310, 405));
    StepFrames(1);
    EXPECT_EQ(Read(0), (ButtonRead{false, false, false}));
}

TEST_F(MouseInputTest, TwoClicksInsideOneFrameSpreadOverFourFrames) {
    for (int i = 0; i < 2; ++i) {
        input.PressMouse(5, 5);
        input.ReleaseMouse();
    }
    std::vector<ButtonRead> frames;
    for (int i = 0; i < 5; ++i) {
        StepFrames(1);
        frames.push_back(Read(0));
    }
    EXPECT_EQ(frames, (std::vector<ButtonRead>{{true, true, false},
                                               {false, false, true},
                                               {true, true, false},
                                               {false, false, true},
                                               {false, false, false}}));
}

TEST_F(MouseInputTest, ButtonsAreIndependent) {
    input.PressMouse(0, 0, 1);
    StepFrames(1);
    EXPECT_EQ(Read(1), (ButtonRead{true, true, false}));
    EXPECT_EQ(Read(0), (ButtonRead{false, false, false}));
    EXPECT_EQ(Read(2), (ButtonRead{false, false, false}));
    // The middle button goes down as the right one goes up, the mouse still:
    // both in one frame.
    input.ReleaseMouse(1);
    input.PressMouse(0, 0, 2);
    StepFrames(1);
    EXPECT_EQ(Read(1), (ButtonRead{false, false, true}));
    EXPECT_EQ(Read(2), (ButtonRead{true, true, false}));
}

TEST_F(MouseInputTest, NothingReportedMeansNothingChanges) {
    input.PressMouse(50, 60);
    StepFrames(1);
    input.PressMouse(50, 60);  // a repeated press while held is no change
    StepFrames(1);
    EXPECT_EQ(Read(0), (ButtonRead{false, true, false}));
}

TEST_F(MouseInputTest, MouseAxesAreThisFramesMovementScaled) {
    input.MoveMouse(100, 100);
    StepFrames(1);
    input.MoveMouse(130, 80);
    input.MoveMouse(150, 60);  // two moves in a frame add up
    StepFrames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 50 * InputSystem::MOUSE_AXIS_SCALE);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -40 * InputSystem::MOUSE_AXIS_SCALE);
    StepFrames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f) << "no movement this frame";
    EXPECT_EQ(Input::mousePosition(), Vec2(150, 60));
}

// Backends measure from the top-left corner in their own units; Input
// reports pixels from the bottom-left.
TEST(ScreenPixelsFromTopLeft, FlipsYAndScalesViewUnitsToPixels) {
    Screen::Set(800, 600, 96);
    struct Case {
        Vec2 point, view, pixels;
    } cases[] = {
        {{0, 0}, {800, 600}, {0, 600}},                                           // top-left corner
        {{100, 50}, {800, 600}, {100, 550}}, {{800, 600}, {800, 600}, {800, 0}},  // bottom-right corner
        {{100, 50}, {400, 300}, {200, 500}},  // a view of half the pixels (dense display)
        {{10, 10}, {0, 0}, {10, 590}},        // no size known: units are pixels
    };
    for (const Case& c : cases)
        EXPECT_EQ(Screen::PixelsFromTopLeft(c.point, c.view), c.pixels) << c.point.x << "," << c.point.y;
    Screen::Set(1080, 1920, 440);
}

// A smaller drawing buffer (a render scale below 1) leaves the screen the
// game measures in as it was: touches land where they did, and the next
// size the backend sets draws full size again.
TEST(ScreenDrawingBuffer, ASmallerBufferKeepsTheScreensPixels) {
    Screen::Set(780, 1688, 192);
    EXPECT_EQ(Screen::drawingWidth(), 780);
    Screen::SetDrawingBuffer(390, 844);
    EXPECT_EQ(Screen::drawingWidth(), 390);
    EXPECT_EQ(Screen::drawingHeight(), 844);
    EXPECT_EQ(Screen::width(), 780);
    EXPECT_EQ(Screen::PixelsFromTopLeft(Vec2(195, 422), Vec2(390, 844)), Vec2(390, 844));
    Screen::Set(1080, 1920, 440);
    EXPECT_EQ(Screen::drawingWidth(), 1080);
    EXPECT_EQ(Screen::drawingHeight(), 1920);
}

}  // namespace
}  // namespace droplet::test
