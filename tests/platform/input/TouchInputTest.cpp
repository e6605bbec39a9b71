/*
 * Feeds finger, mouse and key reports into the fixture's input and checks what is then read back
 * through Input. Reports made between two StepFrames calls are gathered, and the step turns them
 * into the state of one frame, so the order of reports and steps matters in these tests. Touches()
 * takes a snapshot of that state as text, so a whole frame can be compared at once. A finger shows
 * one phase per frame, and an ending that arrives too early waits for the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/InputEventText.h"
#include "platform/input/InputFixture.h"

namespace droplet::test {
namespace {

// This frame's touches as "id:Phase@x,y" in Input's order.
std::vector<std::string> Touches() {
    std::vector<std::string> out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        // The casts drop fractions; the tests use whole coordinates, so the text still matches
        // exactly.
        out.push_back(std::to_string(t.fingerId) + ":" + InputEventText::PhaseName(t.phase) + "@" +
                      std::to_string(static_cast<int>(t.position.x)) + "," +
                      std::to_string(static_cast<int>(t.position.y)));
    }
    return out;
}

using V = std::vector<std::string>;

class TouchInputTest : public InputFixture {};

TEST_F(TouchInputTest, AFingerBeginsStaysMovesEndsAndIsGone) {
    std::vector<V> frames;
    auto step = [&] {
        StepFrames(1);
        frames.push_back(Touches());
    };
    input.Touch(7, TouchPhase::Began, 100, 200);
    step();
    step();  // held still
    input.Touch(7, TouchPhase::Moved, 130, 190);
    step();
    step();  // still again
    input.Touch(7, TouchPhase::Ended, 130, 190);
    step();
    // Ended was already shown in the step before, so this frame must be empty: an ended touch is
    // listed for one frame.
    step();
    EXPECT_EQ(frames, (std::vector<V>{{"7:Began@100,200"},
                                      {"7:Stationary@100,200"},
                                      {"7:Moved@130,190"},
                                      {"7:Stationary@130,190"},
                                      {"7:Ended@130,190"},
                                      {}}));
}

TEST_F(TouchInputTest, DeltaIsTheMovementSinceTheLastFrame) {
    input.Touch(1, TouchPhase::Began, 10, 10);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
    input.Touch(1, TouchPhase::Moved, 20, 15);
    // Two moves in one frame count as one: from (10,10) by way of (20,15) to (25,30) the delta is
    // (15,20), not the last leg of (5,15).
    input.Touch(1, TouchPhase::Moved, 25, 30);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(15, 20));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(0, 0));
    input.Touch(1, TouchPhase::Ended, 40, 30);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(15, 0)) << "the lift-off position counts";
}

TEST_F(TouchInputTest, ATapInsideOneFrameBeginsThenEndsNextFrame) {
    input.Touch(3, TouchPhase::Began, 50, 50);
    input.Touch(3, TouchPhase::Moved, 52, 50);
    // All three reports come before the first step. Began gets that frame at its own position
    // (50,50), and the move to (52,50) only shows as the position of Ended in the next frame.
    input.Touch(3, TouchPhase::Ended, 52, 50);
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"3:Began@50,50"}));
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"3:Ended@52,50"}));
    StepFrames(1);
    EXPECT_EQ(Touches(), V{});

    input.Touch(4, TouchPhase::Began, 60, 60);
    input.Touch(4, TouchPhase::Canceled, 60, 60);
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"4:Began@60,60"}));
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"4:Canceled@60,60"}));
}

TEST_F(TouchInputTest, FingersKeepTheOrderTheyWentDownInAndEndSeparately) {
    input.Touch(5, TouchPhase::Began, 1, 1);
    input.Touch(2, TouchPhase::Began, 2, 2);
    StepFrames(1);
    // Finger 5 went down first, so it stays ahead of finger 2 despite the larger id, even in the
    // frame that cancels it. The new finger 9 joins at the end.
    input.Touch(5, TouchPhase::Canceled, 1, 1);
    input.Touch(2, TouchPhase::Moved, 3, 3);
    input.Touch(9, TouchPhase::Began, 4, 4);
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"5:Canceled@1,1", "2:Moved@3,3", "9:Began@4,4"}));
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"2:Stationary@3,3", "9:Stationary@4,4"}));
}

TEST_F(TouchInputTest, AFingerIdUsedAgainAfterItEndedIsANewTouch) {
    input.Touch(1, TouchPhase::Began, 10, 10);
    StepFrames(1);
    input.Touch(1, TouchPhase::Ended, 10, 10);
    // This Began has to wait a frame. Showing it together with Ended would list id 1 twice, and
    // merging the two would hide the end of the first touch.
    input.Touch(1, TouchPhase::Began, 90, 90);
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"1:Ended@10,10"}));
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"1:Began@90,90"}));
}

TEST_F(TouchInputTest, OddReportsAreAbsorbed) {
    input.Touch(4, TouchPhase::Ended, 0, 0);    // never began: nothing to end
    input.Touch(6, TouchPhase::Moved, 30, 30);  // a move of an unknown finger begins it
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"6:Began@30,30"}));
    input.Touch(6, TouchPhase::Began, 35, 30);  // a second begin of a held finger moves it
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"6:Moved@35,30"}));
}

TEST_F(TouchInputTest, ReleaseAllCancelsFingersAndLiftsButtonsAndKeys) {
    input.Touch(1, TouchPhase::Began, 10, 10);
    input.PressMouse(10, 10);
    input.Key(KeyCode::Space, true);
    StepFrames(1);
    // Nothing is lifted by hand here. The releases appear after the next step: the finger as
    // Canceled at its last position, the button and key as ordinary ups.
    input.ReleaseAll();
    StepFrames(1);
    EXPECT_EQ(Touches(), (V{"1:Canceled@10,10"}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace droplet::test
