#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"

namespace droplet {
namespace {

constexpr float EPS = 1e-3f;

void ExpectRect(const UiRect& r, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(r.min.x, min.x, EPS) << what << " min.x";
    EXPECT_NEAR(r.min.y, min.y, EPS) << what << " min.y";
    EXPECT_NEAR(r.max.x, max.x, EPS) << what << " max.x";
    EXPECT_NEAR(r.max.y, max.y, EPS) << what << " max.y";
}

void ExpectInside(const UiRect& r, const UiRect& outer, const std::string& what) {
    EXPECT_GE(r.min.x, outer.min.x - EPS) << what;
    EXPECT_GE(r.min.y, outer.min.y - EPS) << what;
    EXPECT_LE(r.max.x, outer.max.x + EPS) << what;
    EXPECT_LE(r.max.y, outer.max.y + EPS) << what;
}

struct ScaleCase {
    Vec2 screen;
    float match;
    float expected;
};

TEST(CanvasScaleTest, BlendsWidthAndHeightRatiosInLogSpace) {
    const Vec2 ref(1080, 1920);
    const ScaleCase cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},
        {{720, 1280}, 0.5f, 2.0f / 3.0f},
        {{2160, 3840}, 0.5f, 2.0f},
        {{2000, 900}, 0.0f, 2000.0f / 1080.0f},  // width only
        {{2000, 900}, 1.0f, 900.0f / 1920.0f},   // height only
        {{2000, 900}, 0.5f, 0.931695f},          // sqrt(1.85185 * 0.46875)
        {{1080, 2400}, 0.5f, 1.118034f},         // a taller phone: sqrt(1.25)
        {{1, 1}, 0.5f, 1.0f / 1440.0f},          // sqrt(1080 * 1920) = 1440
        {{2000, 900}, 7.0f, 900.0f / 1920.0f},   // match clamps to 1
    };
    for (const ScaleCase& c : cases)
        EXPECT_NEAR(Canvas::ScaleFor(c.screen, ref, c.match), c.expected, c.expected * 1e-4f)
            << c.screen.x << " x " << c.screen.y << " match " << c.match;
}

// Expand matches the width on screens narrower than the reference and the
// height on wider ones: the reference rectangle always fits the safe area,
// exactly along one side.
TEST(CanvasScaleTest, ExpandFitsTheReferenceRectangleInTheSafeArea) {
    const Vec2 ref(1080, 1920);
    const ScaleCase cases[] = {
        {{1080, 1920}, 0, 1.0f},
        {{1080, 2340}, 0, 1.0f},             // taller: the width decides
        {{1080, 2130}, 0, 1.0f},             // a notched phone's safe area
        {{1536, 2048}, 0, 2048.0f / 1920},   // 3:4, wider: the height decides
        {{1920, 1080}, 0, 1080.0f / 1920},   // landscape
        {{2400, 1080}, 0, 1080.0f / 1920},
        {{540, 960}, 0, 0.5f},
        {{0, 0}, 0, 1.0f / 1920},            // no size counts as one pixel
    };
    for (const ScaleCase& c : cases) {
        const float s = Canvas::ExpandScaleFor(c.screen, ref);
        EXPECT_NEAR(s, c.expected, c.expected * 1e-4f) << c.screen.x << " x " << c.screen.y;
        const Vec2 room = glm::max(c.screen, Vec2(1)) / s;
        EXPECT_GE(room.x, ref.x - 0.01f) << c.screen.x << " x " << c.screen.y;
        EXPECT_GE(room.y, ref.y - 0.01f) << c.screen.x << " x " << c.screen.y;
        EXPECT_TRUE(std::fabs(room.x - ref.x) < 0.01f || std::fabs(room.y - ref.y) < 0.01f);
    }
}

TEST(ScreenInsetAreaTest, InsetsBecomeTheSafeRectangleFromTheBottomLeft) {
    struct Case {
        int width, height;
        Vec4 insets;  // left, top, right, bottom
        Vec4 area;    // x, y, width, height
    };
    const Case cases[] = {
        {1080, 2340, Vec4(0, 110, 0, 60), Vec4(0, 60, 1080, 2170)},
        {2400, 1080, Vec4(120, 0, 40, 50), Vec4(120, 50, 2240, 1030)},
        {1080, 1920, Vec4(0), Vec4(0, 0, 1080, 1920)},
        {1080, 1920, Vec4(-5, 10, -5, 0), Vec4(0, 0, 1080, 1910)},  // negatives count as 0
        {100, 100, Vec4(60, 0, 60, 0), Vec4(0)},                     // nothing left: the whole screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Screen::InsetArea(c.width, c.height, c.insets), c.area) << c.width << " x " << c.height;
        Screen::Set(c.width, c.height, 440.0f, Screen::InsetArea(c.width, c.height, c.insets));
        if (c.area.z == 0) {
            EXPECT_EQ(Screen::safeArea(), Vec4(0, 0, c.width, c.height));
        }
    }
    Screen::Set(1080, 1920, 440.0f);
}

// One interface laid out on screens of several shapes: each element must
// keep to its anchors inside the safe area, scaled by the canvas factor.
class CanvasLayoutTest : public test::UiFixture {
protected:
    void SetUp() override {
        GameObject* canvas = MakeCanvas();
        topLeft = MakeRect(canvas, "TopLeft", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100});
        topRight = MakeRect(canvas, "TopRight", {1, 1}, {1, 1}, {1, 1}, {-20, -30}, {200, 100});
        bottom = MakeRect(canvas, "Bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {400, 120});
        stretch = MakeRect(canvas, "Stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40});
        centre = MakeRect(canvas, "Centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
        canvasComponent = canvas->GetComponent<Canvas>();
    }

    RectTransform *topLeft, *topRight, *bottom, *stretch, *centre;
    Canvas* canvasComponent;
};

struct ScreenCase {
    const char* label;
    int width, height;
    Vec4 safeArea;  // zero: whole screen
    float scale;    // expected canvas scale
};

TEST_F(CanvasLayoutTest, AnchoredElementsKeepToTheSafeAreaOnEveryScreen) {
    const ScreenCase cases[] = {
        {"reference phone", 1080, 1920, Vec4(0), 1.0f},
        {"small phone", 720, 1280, Vec4(0), 2.0f / 3.0f},
        {"notched phone", 1080, 2340, Vec4(0, 90, 1080, 2130), 1.103970f},  // sqrt(2340 / 1920)
        {"landscape with side insets", 2000, 900, Vec4(80, 0, 1840, 900), 0.931695f},
        {"one pixel", 1, 1, Vec4(0), 1.0f / 1440.0f},
    };
    for (const ScreenCase& c : cases) {
        Screen::Set(c.width, c.height, 440.0f, c.safeArea);
        const float s = c.scale;
        ASSERT_NEAR(canvasComponent->scaleFactor(), s, s * 1e-4f) << c.label;
        const Vec4 sa = Screen::safeArea();
        const UiRect safe{{sa.x, sa.y}, {sa.x + sa.z, sa.y + sa.w}};
        ExpectRect(canvasComponent->rect(), safe.min, safe.max, std::string(c.label) + " canvas");

        const std::string at = std::string(c.label) + ": ";
        ExpectRect(topLeft->screenRect(), {safe.min.x + 20 * s, safe.max.y - 130 * s},
                   {safe.min.x + 220 * s, safe.max.y - 30 * s}, at + "top left");
        ExpectRect(topRight->screenRect(), {safe.max.x - 220 * s, safe.max.y - 130 * s},
                   {safe.max.x - 20 * s, safe.max.y - 30 * s}, at + "top right");
        const float mid = safe.center().x;
        ExpectRect(bottom->screenRect(), {mid - 200 * s, safe.min.y + 40 * s}, {mid + 200 * s, safe.min.y + 160 * s},
                   at + "bottom");
        ExpectRect(stretch->screenRect(), safe.min + Vec2(20 * s), safe.max - Vec2(20 * s), at + "stretch");
        ExpectRect(centre->screenRect(), safe.center() - Vec2(150 * s), safe.center() + Vec2(150 * s), at + "centre");

        for (RectTransform* rt : {topLeft, topRight, bottom, stretch, centre}) {
            UiRect r = rt->screenRect();
            EXPECT_TRUE(std::isfinite(r.min.x) && std::isfinite(r.max.y)) << at << rt->name();
            ExpectInside(r, safe, at + rt->name() + " inside the safe area");
        }
    }
}

TEST_F(CanvasLayoutTest, AnExpandingCanvasScalesToTheSafeArea) {
    canvasComponent->screenMatchMode = Canvas::ScreenMatchMode::Expand;
    // A landscape phone with a notch on the left: the height decides, and
    // the elements keep to the safe area.
    Screen::Set(2400, 1080, 440.0f, Vec4(120, 0, 2280, 1080));
    const float s = 1080.0f / 1920.0f;
    EXPECT_NEAR(canvasComponent->scaleFactor(), s, 1e-5f);
    ExpectRect(topLeft->screenRect(), {120 + 20 * s, 1080 - 130 * s}, {120 + 220 * s, 1080 - 30 * s}, "top left");
    ExpectRect(centre->screenRect(), Vec2(120 + 1140, 540) - Vec2(150 * s), Vec2(120 + 1140, 540) + Vec2(150 * s),
               "centre");
    // A notched tall phone: the safe area's width decides.
    Screen::Set(1080, 2340, 440.0f, Vec4(0, 60, 1080, 2170));
    EXPECT_NEAR(canvasComponent->scaleFactor(), 1.0f, 1e-5f);
    ExpectRect(topRight->screenRect(), {860, 2230 - 130}, {1060, 2230 - 30}, "top right");
}

TEST_F(CanvasLayoutTest, WithoutFitSafeAreaTheCanvasIsTheWholeScreen) {
    Screen::Set(2000, 900, 440.0f, Vec4(80, 0, 1840, 900));
    canvasComponent->fitSafeArea = false;
    const float s = 0.931695f;
    ExpectRect(canvasComponent->rect(), {0, 0}, {2000, 900}, "canvas");
    ExpectRect(topLeft->screenRect(), {20 * s, 900 - 130 * s}, {220 * s, 900 - 30 * s}, "top left");
}

TEST_F(CanvasLayoutTest, ScreenSizeChangesShowAtOnce) {
    ExpectRect(topRight->screenRect(), {860, 1790}, {1060, 1890}, "at 1080 x 1920");
    Screen::Set(720, 1280, 440.0f);
    ExpectRect(topRight->screenRect(), {720 - 220 * 2.0f / 3, 1280 - 130 * 2.0f / 3},
               {720 - 20 * 2.0f / 3, 1280 - 30 * 2.0f / 3}, "at 720 x 1280");
}

// Children lay out in their parent's rectangle; a transform's local scale
// scales the rectangle and its contents about the pivot, and its local
// position adds to the anchored position. An object without a
// RectTransform passes its parent's rectangle through.
class NestedLayoutTest : public test::UiFixture {};

TEST_F(NestedLayoutTest, ChildrenFollowTheirParentsRectangleAndScale) {
    GameObject* canvas = MakeCanvas();
    // A panel inset 40 px from each edge: 40..1040 x 40..1880.
    RectTransform* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80});
    GameObject* plain = world().CreateGameObject("Plain", &panel->transform());  // no RectTransform
    RectTransform* badge = MakeRect(plain, "Badge", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50});
    ExpectRect(panel->screenRect(), {40, 40}, {1040, 1880}, "panel");
    ExpectRect(badge->screenRect(), {930, 1820}, {1030, 1870}, "badge");

    // Half scale about the panel's centre (540, 960): the panel is 500 x 920
    // and everything in it shrinks with it, offsets included.
    panel->transform().SetLocalScale(Vec3(0.5f, 0.5f, 1));
    ExpectRect(panel->screenRect(), {290, 500}, {790, 1420}, "scaled panel");
    ExpectRect(badge->screenRect(), {735, 1390}, {785, 1415}, "badge in the scaled panel");
    EXPECT_NEAR(badge->screenScale().x, 0.5f, EPS);

    // The transform's local position moves the badge like anchoredPosition,
    // in the panel's scaled reference pixels.
    badge->transform().SetLocalPosition(Vec3(-100, 0, 0));
    ExpectRect(badge->screenRect(), {685, 1390}, {735, 1415}, "moved badge");

    // The rectangles the interface draws with are the same ones.
    std::map<std::string, UiRect> drawn;
    badge->gameObject().AddComponent<Image>();
    panel->gameObject().AddComponent<Image>();
    UiSystem::ForEachElement(world(), [&](const UiElement& e) { drawn[e.graphic->name()] = e.rect; });
    ASSERT_EQ(drawn.count("Badge"), 1u);
    ExpectRect(drawn["Badge"], badge->screenRect().min, badge->screenRect().max, "drawn badge");
    ExpectRect(drawn["Panel"], panel->screenRect().min, panel->screenRect().max, "drawn panel");
}

TEST_F(NestedLayoutTest, OddSizesAndAnchorsStaySane) {
    GameObject* canvas = MakeCanvas();
    // Anchors apart by less than the negative size delta: no negative size.
    RectTransform* squashed = MakeRect(canvas, "Squashed", {0.4f, 0.4f}, {0.6f, 0.6f}, {0.5f, 0.5f}, {0, 0}, {-1000, -1000});
    UiRect r = squashed->screenRect();
    EXPECT_NEAR(r.width(), 0.0f, EPS);
    EXPECT_NEAR(r.height(), 0.0f, EPS);
    EXPECT_NEAR(r.center().x, 540.0f, EPS);

    // A RectTransform outside any canvas is laid out on the whole screen at scale 1.
    GameObject* loose = world().CreateGameObject("Loose");
    auto* rt = loose->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = Vec2(1, 0);
    rt->pivot = Vec2(1, 0);
    ExpectRect(rt->screenRect(), {980, 0}, {1080, 100}, "outside a canvas");
}

TEST_F(NestedLayoutTest, ABadReferenceResolutionIsLoggedAndCountsAsOne) {
    GameObject* o = world().CreateGameObject("Bad");
    o->SetActive(false);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->referenceResolution = Vec2(0, 1920);
    o->SetActive(true);
    EXPECT_TRUE(log().Contains("reference resolution must be positive"));
    EXPECT_TRUE(std::isfinite(canvas->scaleFactor()));
    EXPECT_GT(canvas->scaleFactor(), 0.0f);
}

}  // namespace
}  // namespace droplet
