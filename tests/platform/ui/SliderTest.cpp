/*
 * Drives one Slider through SetValue, plain field writes and pointer presses, then compares its
 * value, the width of its fill and what its listener heard. SetUp builds the track, the fill and
 * the listener and steps a frame, so tests start from a slider that has already been through one.
 * Pointer positions map to values by their share of the track's 600 px.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Slider.h"
#include "UiFixture.h"

namespace droplet {
namespace {

constexpr float EPS = 1e-3f;

// A 600 x 40 slider centred on the screen (x 240..840) with its fill as a
// direct child.
class SliderTest : public test::UiFixture {
protected:
    void SetUp() override {
        GameObject* canvas = MakeCanvas();
        MakeEventSystem();
        Image* track = MakeImage(canvas, "Track", {540, 960}, {600, 40});
        slider = track->gameObject().AddComponent<Slider>();
        // Full-stretch anchors and zero extra size make the fill as large as the track when built;
        // the pivot sits on its left edge.
        fill = MakeRect(&track->gameObject(), "Fill", {0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0});
        // Keeps the fill out of raycasts, so a press over it reaches the track that carries the
        // Slider.
        fill->gameObject().AddComponent<Image>()->raycastTarget = false;
        slider->fillRect = fill;
        slider->valueChanged.Add([this](float v) { heard.push_back(v); });
        StepFrames(1);
    }

    float FillWidth() const { return fill->screenRect().width(); }

    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> heard;
};

struct ValueCase {
    float min, max, set;
    float value;  // what it reads afterwards
    float width;  // fill width, pixels
};

TEST_F(SliderTest, TheFillShowsTheClampedValue) {
    // Width is 600 times the value's share of the range: 0.5 in -1..1 is 1.5 / 2 = 0.75, so 450
    // px.
    const ValueCase cases[] = {
        {0, 1, 0.25f, 0.25f, 150}, {0, 1, -0.5f, 0, 0}, {0, 1, 1.7f, 1, 600},
        {10, 20, 15, 15, 300},     {10, 20, 5, 10, 0},  {-1, 1, 0.5f, 0.5f, 450},
    };
    for (const ValueCase& c : cases) {
        // The range goes in before the value because SetValue clamps against the bounds in force:
        // 5 becomes 10 in 10..20. No frame is stepped, so the fill must be right as soon as
        // SetValue returns.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->SetValue(c.set);
        EXPECT_NEAR(slider->value, c.value, EPS) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_NEAR(FillWidth(), c.width, EPS) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_NEAR(fill->screenRect().min.x, 240, EPS) << "the fill grows from the left edge";
    }
}

TEST_F(SliderTest, PlainWritesAreClampedByTheEndOfTheFrame) {
    slider->value = 2.5f;
    StepFrames(1);
    EXPECT_NEAR(slider->value, 1.0f, EPS);
    EXPECT_NEAR(FillWidth(), 600, EPS);
    EXPECT_TRUE(heard.empty()) << "plain writes notify no one";
}

TEST_F(SliderTest, ListenersHearChangesOnly) {
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValueWithoutNotify(0.75f);
    // 3 clamps to 1, which differs from the silent 0.75 and is heard; the next 1 changes nothing.
    slider->SetValue(3.0f);
    slider->SetValue(1.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
}

TEST_F(SliderTest, ThePlayerDragsTheValue) {
    Press({390, 960});  // a quarter along
    EXPECT_NEAR(slider->value, 0.25f, EPS);
    Hover({690, 2000});  // held: follows x even off the slider
    EXPECT_NEAR(slider->value, 0.75f, EPS);
    Hover({1000, 960});
    EXPECT_NEAR(slider->value, 1.0f, EPS);
    // The release position counts too: (540 - 240) / 600 = 0.5 replaces the 1 held just before.
    Release({540, 960});
    EXPECT_NEAR(slider->value, 0.5f, EPS);
    Hover({300, 960});  // released: hovering moves nothing
    EXPECT_NEAR(slider->value, 0.5f, EPS);
    EXPECT_NEAR(FillWidth(), 300, EPS);

    slider->interactable = false;
    Press({390, 960});
    Release({390, 960});
    EXPECT_NEAR(slider->value, 0.5f, EPS);
}

TEST_F(SliderTest, AnEmptyRangeIsLoggedAndReadsItsMinimum) {
    GameObject* o = world().CreateGameObject("Broken");
    // Inactive while the bounds are written, so the range check made on waking sees 5..5 and not
    // the defaults.
    o->SetActive(false);
    auto* broken = o->AddComponent<Slider>();
    broken->minValue = 5;
    broken->maxValue = 5;
    o->SetActive(true);
    EXPECT_TRUE(log().Contains("maxValue must be above minValue"));
    broken->SetValue(9);
    EXPECT_EQ(broken->value, 5.0f);
    // A share of a zero-wide range would be 0 / 0; the expected reading is a plain 0.
    EXPECT_EQ(broken->normalizedValue(), 0.0f);
}

}  // namespace
}  // namespace droplet
