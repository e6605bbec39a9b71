#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/input/Input.h"
#include "platform/ui/OnScreenKey.h"
#include "platform/ui/OnScreenStick.h"
#include "UiFixture.h"

namespace droplet {
namespace {

constexpr Vec2 STICK{300, 300};  // centre; 400 x 400, so full tilt is 200 px out
constexpr Vec2 KEY{800, 300};    // centre; 200 x 200

class OnScreenControlsTest : public test::UiFixture {
protected:
    void SetUp() override {
        canvas = MakeCanvas();
        stick = MakeImage(canvas, "Stick", STICK, {400, 400})->gameObject().AddComponent<OnScreenStick>();
        RectTransform* k = MakeRect(&stick->gameObject(), "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                    {100, 100});
        k->gameObject().AddComponent<Image>()->raycastTarget = false;
        stick->knob = k;
        key = MakeImage(canvas, "Run", KEY, {200, 200})->gameObject().AddComponent<OnScreenKey>();
        StepFrames(1);
    }

    Vec2 Axes() { return {Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical")}; }
    // A finger's report, then the frame that sees it and the one that
    // reads what the controls fed from it.
    void Finger(int id, TouchPhase phase, Vec2 at) {
        input.Touch(id, phase, at.x, at.y);
        StepFrames(2);
    }

    GameObject* canvas = nullptr;
    OnScreenStick* stick = nullptr;
    OnScreenKey* key = nullptr;
};

void ExpectNear(Vec2 got, Vec2 want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

// The tilt is the finger's offset from the centre over the radius, kept
// within the unit circle, and it reaches the axes through the stick's dead
// zone; the knob shows the tilt. Lifting the finger centres both.
TEST_F(OnScreenControlsTest, TheStickFeedsItsTiltToTheAxes) {
    const float R = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vec2 offset;  // of the finger from the stick's centre, pixels
        Vec2 tilt;
        Vec2 axes;
    } cases[] = {
        {"half right", {100, 0}, {0.5f, 0}, {0.5f, 0}},
        {"full up at the edge", {0, 200}, {0, 1}, {0, 1}},
        {"past the edge: full tilt", {400, 0}, {1, 0}, {1, 0}},
        {"past a corner: a unit diagonal", {300, 300}, {R, R}, {R, R}},
        {"inside the dead zone: the knob moves, the axes do not", {20, -20}, {0.1f, -0.1f}, {0, 0}},
        {"down left", {-100, -150}, {-0.5f, -0.75f}, {-0.5f, -0.75f}},
    };
    int finger = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Finger(++finger, TouchPhase::Began, STICK + Vec2(10, 0));
        Finger(finger, TouchPhase::Moved, STICK + c.offset);
        ExpectNear(stick->value, c.tilt, 1e-5f);
        ExpectNear(stick->knob->anchoredPosition, c.tilt * 200.0f, 1e-3f);
        ExpectNear(Axes(), c.axes, 1e-5f);
        Finger(finger, TouchPhase::Ended, STICK + c.offset);
        ExpectNear(stick->value, Vec2(0), 0);
        ExpectNear(stick->knob->anchoredPosition, Vec2(0), 0);
        ExpectNear(Axes(), Vec2(0), 0);
    }
}

// A press belongs to the control it began on and stays with it wherever
// it goes; one that began elsewhere moves nothing.
TEST_F(OnScreenControlsTest, APressStaysWithTheControlItBeganOn) {
    Finger(1, TouchPhase::Began, {700, 1200});
    Finger(1, TouchPhase::Moved, STICK);
    Finger(1, TouchPhase::Moved, KEY);
    ExpectNear(Axes(), Vec2(0), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    Finger(1, TouchPhase::Ended, KEY);

    Finger(2, TouchPhase::Began, STICK);
    Finger(2, TouchPhase::Moved, {900, 1500});  // far up and right of the stick
    ExpectNear(Axes(), glm::normalize(Vec2(600, 1200)), 1e-5f);
    EXPECT_FALSE(key->held);
    Finger(2, TouchPhase::Canceled, {900, 1500});
    ExpectNear(Axes(), Vec2(0), 0);
}

// Two fingers: one steers while the other holds the key down; the mouse
// works either control while no finger is down.
TEST_F(OnScreenControlsTest, TheStickAndTheKeyEachFollowTheirOwnFinger) {
    Finger(1, TouchPhase::Began, STICK + Vec2(0, 150));
    Finger(2, TouchPhase::Began, KEY);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_TRUE(key->held);
    ExpectNear(Axes(), Vec2(0, 0.75f), 1e-5f);
    Finger(2, TouchPhase::Ended, KEY);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    ExpectNear(Axes(), Vec2(0, 0.75f), 1e-5f);
    Finger(1, TouchPhase::Ended, STICK);
    ExpectNear(Axes(), Vec2(0), 0);

    Press(KEY);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    Release(KEY);
    StepFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    Press(STICK + Vec2(-200, 0));
    StepFrames(1);
    ExpectNear(Axes(), Vec2(-1, 0), 1e-5f);
}

// Disabling a control lets go of what it holds.
TEST_F(OnScreenControlsTest, ADisabledControlLetsGo) {
    Finger(1, TouchPhase::Began, STICK + Vec2(150, 0));
    Finger(2, TouchPhase::Began, KEY);
    ExpectNear(Axes(), Vec2(0.75f, 0), 1e-5f);
    stick->SetEnabled(false);
    key->gameObject().SetActive(false);
    StepFrames(1);
    ExpectNear(Axes(), Vec2(0), 0);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
    ExpectNear(stick->knob->anchoredPosition, Vec2(0), 0);
}

// A stick that names no axis it can feed says so once and moves only its
// knob; one without a rectangle says so once and stays idle.
TEST_F(OnScreenControlsTest, AStickWithNoAxesToFeedSaysSoOnce) {
    stick->gameObject().SetActive(false);
    GameObject* odd = &MakeImage(canvas, "Odd", {300, 900}, {400, 400})->gameObject();
    odd->SetActive(false);  // the fields are set before it wakes
    auto* lost = odd->AddComponent<OnScreenStick>();
    lost->horizontalAxis = "Sideways";
    lost->verticalAxis = "";
    odd->SetActive(true);
    GameObject* bare = world().CreateGameObject("Bare", &canvas->transform());
    bare->AddComponent<OnScreenStick>();
    StepFrames(1);
    Finger(1, TouchPhase::Began, {300, 900});
    Finger(1, TouchPhase::Moved, {500, 1100});
    Finger(1, TouchPhase::Moved, {480, 1050});
    EXPECT_GT(lost->value.x, 0.5f);
    ExpectNear(Axes(), Vec2(0), 0);
    EXPECT_EQ(log().Count("OnScreenStick 'Odd': horizontalAxis 'Sideways' and verticalAxis '' can only be"), 1);
    EXPECT_TRUE(log().Contains("it feeds no axis"));
    EXPECT_EQ(log().Count("OnScreenStick 'Bare': needs a RectTransform"), 1);
}

}  // namespace
}  // namespace droplet
