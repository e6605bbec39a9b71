// Rectangles turned about z: what they draw and what a press hits turns
// with them, about their pivot, and a turned parent carries its children
// round with it (a wheel of pages, a spinning loading circle).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"

namespace droplet {
namespace {

constexpr float EPS = 0.01f;

void ExpectPoint(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, EPS) << what;
    EXPECT_NEAR(got.y, want.y, EPS) << what;
}

class RectTurnTest : public test::UiFixture {
protected:
    void SetUp() override {
        canvas = MakeCanvas();
        MakeEventSystem();
    }
    // The corners of a graphic's quad as drawn: bottom-left, top-left,
    // top-right, bottom-right.
    std::vector<Vec2> DrawnCorners(const Graphic* g) {
        UiDrawList list;
        UiSystem::BuildDrawList(world(), list);
        size_t i = 0;
        std::vector<Vec2> out;
        UiSystem::ForEachElement(world(), [&](const UiElement& e) {
            if (e.graphic == g && i < list.items.size()) {
                const UiQuad& q = list.items[i].quad;
                for (Vec2 c : {q.min, Vec2(q.min.x, q.max.y), q.max, Vec2(q.max.x, q.min.y)})
                    out.push_back(q.turn.Apply(c));
            }
            ++i;
        });
        return out;
    }
    GameObject* canvas = nullptr;
};

TEST_F(RectTurnTest, ATurnAboutZTurnsTheDrawnQuadAboutItsPivot) {
    // 400 x 100 centred on (540, 960), turned a quarter counter-clockwise:
    // it stands 100 wide and 400 tall, still centred there.
    Image* bar = MakeImage(canvas, "Bar", {540, 960}, {400, 100});
    bar->transform().Rotate(Vec3(0, 0, 1), 90.0f);
    EXPECT_NEAR(bar->gameObject().GetComponent<RectTransform>()->turnDegrees(), 90.0f, 1e-3f);
    std::vector<Vec2> c = DrawnCorners(bar);
    ASSERT_EQ(c.size(), 4u);
    ExpectPoint(c[0], {590, 760}, "bottom-left goes to the bottom-right");
    ExpectPoint(c[1], {490, 760}, "top-left goes to the bottom-left");
    ExpectPoint(c[2], {490, 1160}, "top-right goes to the top-left");
    ExpectPoint(c[3], {590, 1160}, "bottom-right goes to the top-right");

    // About a pivot at the bottom-left corner (340, 910) instead.
    bar->gameObject().GetComponent<RectTransform>()->pivot = Vec2(0, 0);
    bar->gameObject().GetComponent<RectTransform>()->anchoredPosition = Vec2(340, 910);
    c = DrawnCorners(bar);
    ExpectPoint(c[0], {340, 910}, "the pivot stays put");
    ExpectPoint(c[2], {240, 1310}, "the far corner swings round it");
}

TEST_F(RectTurnTest, ATurnedParentCarriesItsChildrenRoundAndTurnsAdd) {
    // A wheel at the centre with a page 300 px above its middle; a quarter
    // turn of the wheel puts the page 300 px to the left, lying on its side.
    RectTransform* wheel = MakeRect(canvas, "Wheel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800});
    Image* page = MakeImage(&wheel->gameObject(), "Page", {400, 700}, {200, 100});
    wheel->transform().Rotate(Vec3(0, 0, 1), 90.0f);
    std::vector<Vec2> c = DrawnCorners(page);
    ASSERT_EQ(c.size(), 4u);
    ExpectPoint((c[0] + c[2]) * 0.5f, {240, 960}, "the page's centre");
    ExpectPoint(c[0], {290, 860}, "the page's bottom-left corner");

    // Half of the turn on the wheel and half on the page itself: the page
    // sits at 45 degrees round the rim and is turned 90 degrees in all.
    wheel->transform().SetLocalEulerAngles(Vec3(0, 0, 45));
    page->transform().SetLocalEulerAngles(Vec3(0, 0, 45));
    std::vector<Vec2> both = DrawnCorners(page);
    ASSERT_EQ(both.size(), 4u);
    ExpectPoint((both[0] + both[2]) * 0.5f, {540 - 300 * 0.70711f, 960 + 300 * 0.70711f},
                "the page's centre after the wheel's 45 degrees");
    // The page's own 45 degrees add to the wheel's: its edges point as they
    // did at a quarter turn.
    Vec2 edge = both[1] - both[0];
    EXPECT_NEAR(edge.x, -100.0f, EPS) << "the page's left edge points along -x after 90 degrees in all";
    EXPECT_NEAR(edge.y, 0.0f, EPS);
}

TEST_F(RectTurnTest, PressesHitTheTurnedRectangleNotTheUnturnedOne) {
    std::vector<std::string> clicks;
    RectTransform* wheel = MakeRect(canvas, "Wheel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 800});
    Button* button = MakeButton(&wheel->gameObject(), "Arm", {400, 700}, {200, 100});
    button->clicked.Add([&] { clicks.push_back("arm"); });
    StepFrames(1);

    struct Case {
        const char* what;
        float degrees;
        Vec2 at;
        bool hits;
    };
    const Case cases[] = {
        {"unturned, on the arm", 0, {540, 1260}, true},
        {"unturned, where a quarter turn would put it", 0, {240, 960}, false},
        {"a quarter turn, where it was", 90, {540, 1260}, false},
        {"a quarter turn, where it went", 90, {240, 960}, true},
        {"a quarter turn, inside its upright extent only", 90, {240, 1040}, true},
        {"a quarter turn, inside its unturned width only", 90, {160, 960}, false},
        {"half a turn, below the centre", 180, {540, 660}, true},
    };
    for (const Case& c : cases) {
        clicks.clear();
        wheel->transform().SetLocalEulerAngles(Vec3(0, 0, c.degrees));
        Click(c.at);
        EXPECT_EQ(clicks.size(), c.hits ? 1u : 0u) << c.what;
        EXPECT_EQ(UiSystem::Raycast(world(), c.at) == button->gameObject().GetComponent<Image>(), c.hits) << c.what;
    }
}

TEST_F(RectTurnTest, TurnsAboutOtherAxesAreIgnored) {
    Image* bar = MakeImage(canvas, "Bar", {540, 960}, {400, 100});
    bar->transform().SetLocalEulerAngles(Vec3(30, 50, 0));
    EXPECT_NEAR(bar->gameObject().GetComponent<RectTransform>()->turnDegrees(), 0.0f, 1e-3f);
    std::vector<Vec2> c = DrawnCorners(bar);
    ASSERT_EQ(c.size(), 4u);
    ExpectPoint(c[0], {340, 910}, "bottom-left");
    ExpectPoint(c[2], {740, 1010}, "top-right");
}

}  // namespace
}  // namespace droplet
