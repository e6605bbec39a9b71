// The scenery animators with the real components in a headless world: the
// sky's angle, the scrolling and breathing textures on the object's own
// material, the dome that follows the player along z, and the toggle whose
// image keeps its pressed colour while it is on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenery/HalfSphereSkyboxRotator.h"
#include "scenery/MaterialTillingController.h"
#include "scenery/ScrolingTexture.h"
#include "scenery/SkyboxRotation.h"
#include "scenery/ToggleButton.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

constexpr float PI = 3.14159265358979f;

// RunTo moves the clock for the time-driven animators, and MakeRenderer supplies renderers that
// begin with a shared material, so a change leaking to a neighbour can be seen.
class SceneryAnimatorsTest : public HeadlessWorld {
protected:
    // Runs frames until the game time is `seconds` (the first one at time
    // 0), in steps short enough for the frame clamp, and returns that time.
    float RunTo(float seconds) {
        world().Step(0.0f);
        // Rounding up keeps each step at or below 0.05 s: pi / 2 seconds become 32 steps of about
        // 0.049 s. Zero seconds give zero steps, so the division in the loop is never reached.
        const int steps = static_cast<int>(std::ceil(seconds / 0.05f));
        for (int i = 0; i < steps; ++i) world().Step(seconds / static_cast<float>(steps));
        // The summed float steps may differ slightly from the request, so callers can compare with
        // the time really reached.
        return world().time.time();
    }
    // Both textures are the same for each renderer made here. Equal data is what makes two of them
    // share one material.
    MeshRenderer* MakeRenderer(const char* name) {
        auto* r = world().CreateGameObject(name)->AddComponent<MeshRenderer>();
        r->materialData.texture = "water";
        r->materialData.detailTexture = "noise";
        return r;
    }
};

TEST_F(SceneryAnimatorsTest, TheSkyAngleIsTheTimeTimesRotateSpeedAndKeepsGrowing) {
    struct Case {
        float speed, seconds;
    };
    for (const Case& c : {Case{1.2f, 0.0f}, Case{1.2f, 2.5f}, Case{-3.0f, 4.0f}, Case{90.0f, 6.0f}}) {
        ResetWorld();
        // The sky's material belongs to the RenderSettings, so these must be in the world before
        // the rotation runs.
        auto* settings = world().CreateGameObject("Render settings")->AddComponent<RenderSettings>();
        world().CreateGameObject("Sky")->AddComponent<SkyboxRotation>()->RotateSpeed = c.speed;
        const float t = RunTo(c.seconds);
        // The fallback of -999 tells an angle of 0 from one that was never written, which matters
        // in the case at 0 seconds.
        EXPECT_NEAR(settings->skyboxMaterial().GetFloat("_Rotation", -999.0f), t * c.speed, 1e-3f)
            << "speed " << c.speed << " at " << c.seconds << " s";
    }
    // 90 degrees a second for 6 s: 540, not wrapped to 180.
    EXPECT_GT(RenderSettings::For(world())->skyboxMaterial().GetFloat("_Rotation"), 360.0f);
}

TEST_F(SceneryAnimatorsTest, TheScrollOffsetComesFromTheClockOnTheObjectsOwnMaterial) {
    struct Case {
        float speed, seconds;
        Vec2 offset;
    };
    // The offset along x is speed times time: 0.5 * 2 s = 1 and -0.25 * 4 s = -1. Whole numbers
    // are not wrapped to 0.
    for (const Case& c : {Case{0.0f, 0.0f, {0, 0}}, Case{0.0f, 3.0f, {0, 0}}, Case{0.5f, 2.0f, {1, 0}},
                         Case{-0.25f, 4.0f, {-1, 0}}}) {
        ResetWorld();
        MeshRenderer* scrolled = MakeRenderer("Water");
        MeshRenderer* neighbour = MakeRenderer("Same material");
        // Checked before the scroller is added. Without a shared material at the start, the
        // neighbour's unchanged offset would prove nothing.
        ASSERT_EQ(&scrolled->sharedMaterial(), &neighbour->sharedMaterial()) << "equal data share one material";
        scrolled->gameObject().AddComponent<ScrolingTexture>()->scrollSpeed = c.speed;
        RunTo(c.seconds);
        const Vec2 got = scrolled->sharedMaterial().GetTextureOffset("_MainTex");
        EXPECT_NEAR(got.x, c.offset.x, 1e-4f) << "speed " << c.speed << " at " << c.seconds << " s";
        EXPECT_EQ(got.y, 0.0f);
        // Writing the offset must first give the renderer its own copy; otherwise all objects with
        // that material would scroll along.
        EXPECT_TRUE(scrolled->hasOwnMaterial());
        EXPECT_EQ(neighbour->sharedMaterial().GetTextureOffset("_MainTex"), Vec2(0, 0)) << "the shared one stays";
    }
}

TEST_F(SceneryAnimatorsTest, TheTilingBreathesOnACircleAroundTwoTwo) {
    struct Case {
        float seconds;
        Vec2 tiling;
    };
    // The time in seconds serves as the angle in radians: the tiling is 2 + 0.5 * cos(t) by 2 +
    // 0.5 * sin(t). At pi / 2 that is (2, 2.5), at pi (1.5, 2), and after 2 * pi the circle
    // closes.
    for (const Case& c : {Case{0.0f, {2.5f, 2.0f}}, Case{PI / 2, {2.0f, 2.5f}}, Case{PI, {1.5f, 2.0f}},
                         Case{2 * PI, {2.5f, 2.0f}}}) {
        ResetWorld();
        MeshRenderer* pond = MakeRenderer("Pond");
        MeshRenderer* neighbour = MakeRenderer("Same material");
        // The controller sits elsewhere and names the renderer.
        world().CreateGameObject("Breath")->AddComponent<MaterialTillingController>()->meshRenderer = pond;
        RunTo(c.seconds);
        // The base and the detail texture must get the same tiling, or the two layers would drift
        // against each other.
        for (const char* texture : {"_MainTex", "_DetailAlbedoMap"}) {
            const Vec2 got = pond->sharedMaterial().GetTextureScale(texture);
            EXPECT_NEAR(got.x, c.tiling.x, 1e-3f) << texture << " at " << c.seconds << " s";
            EXPECT_NEAR(got.y, c.tiling.y, 1e-3f) << texture << " at " << c.seconds << " s";
        }
        // The breathing stays on the pond's own material, so the neighbour keeps the default
        // tiling of one.
        EXPECT_EQ(neighbour->sharedMaterial().GetTextureScale("_MainTex"), Vec2(1, 1));
    }
}

// The dome starts at a place that differs from every player position on all three axes, so a
// copied x or y would show at once.
class SkyDomeTest : public HeadlessWorld {
protected:
    void SetUp() override {
        dome = world().CreateGameObject("Dome");
        dome->transform().SetPosition(Vec3(2, 5, -40));
        rotator = dome->AddComponent<HalfSphereSkyboxRotator>();
        rotator->rotationSpeed = -6.0f;
    }
    GameObject* dome = nullptr;
    HalfSphereSkyboxRotator* rotator = nullptr;
};

TEST_F(SkyDomeTest, ItKeepsItsOwnXAndYAndFollowsThePlayerAlongZWhileItSpins) {
    GameObject* player = world().CreateGameObject("Player");
    // The player is tagged before the first frame, when the dome needs to find it.
    player->tag = "Player";
    struct Step {
        Vec3 player;
    };
    // Lane changes (x), a jump (y), the run forward (z).
    for (const Step& s : {Step{{0, 0.5f, 0}}, Step{{-3, 0.5f, 4}}, Step{{3, 2.5f, 9}}, Step{{0, 0.5f, 30}}}) {
        // The player is placed before the frame and the dome read after it, so the dome must catch
        // up within the same frame.
        player->transform().SetPosition(s.player);
        StepFrames(1);
        const Vec3 at = dome->transform().position();
        EXPECT_FLOAT_EQ(at.x, 2.0f);
        EXPECT_FLOAT_EQ(at.y, 5.0f);
        EXPECT_FLOAT_EQ(at.z, s.player.z);
    }
    // -6 degrees a second about its own up axis, for four frames.
    const Quat expected = glm::angleAxis(glm::radians(-6.0f * 4 * DT), Vec3(0, 1, 0));
    // A quaternion and its negative describe the same rotation, hence the absolute value; a dot
    // product of 1 means equal orientation.
    EXPECT_NEAR(std::fabs(glm::dot(dome->transform().rotation(), expected)), 1.0f, 1e-5f);
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(SkyDomeTest, WithoutAPlayerItLogsOneLineAndStaysPut) {
    // Thirty frames with a single line show that the missing player is not reported again each
    // frame.
    StepFrames(30);
    EXPECT_EQ(dome->transform().position(), Vec3(2, 5, -40));
    ASSERT_EQ(log().Lines().size(), 1u);
    EXPECT_NE(log().Lines()[0].find("\"Player\""), std::string::npos) << log().Lines()[0];
}

// Builds one toggle on a bare canvas and drives it through the input system, so the click takes
// the path a real pointer would.
class ToggleButtonTest : public HeadlessWorld {
protected:
    const Color NORMAL{0.2f, 0.5f, 0.9f, 1};
    const Color PRESSED{0.5f, 0.5f, 0.5f, 0.6f};

    void SetUp() override {
        InputSystem::Main().Reset();
        // Reset first and attached afterwards, so no pointer state of an earlier test reaches this
        // world.
        InputSystem::Main().Attach(world());
        GameObject* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        world().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        GameObject* o = world().CreateGameObject("Music", &canvas->transform());
        auto* rect = o->AddComponent<RectTransform>();
        // Anchors and pivot in the middle put the 200 by 200 square on the centre of the screen,
        // where ClickAndLeave presses.
        rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.5f, 0.5f);
        rect->sizeDelta = Vec2(200, 200);
        image = o->AddComponent<Image>();
        image->color = NORMAL;
        toggle = o->AddComponent<ToggleButton>();
        toggle->colors.normalColor = NORMAL;
        toggle->colors.pressedColor = PRESSED;
        // Records each value the listeners receive, in order, for the check at the end of the
        // test.
        toggle->valueChanged.Add([this](bool on) { heard.push_back(on); });
        StepFrames(1);
    }
    void TearDown() override { InputSystem::Main().Reset(); }

    // A click on the toggle, then the pointer leaves it.
    void ClickAndLeave() {
        // The middle of a 1080 by 1920 screen. The later move to 20, 20 lies well outside the
        // toggle, so no hover colour remains.
        input.PressMouse(540, 960);
        StepFrames(1);
        input.ReleaseMouse(540, 960);
        StepFrames(1);
        input.MoveMouse(20, 20);
        StepFrames(2);
    }

    ScriptedInput input;
    Image* image = nullptr;
    ToggleButton* toggle = nullptr;
    std::vector<bool> heard;
};

TEST_F(ToggleButtonTest, ItsImageShowsThePressedColourWhileOnAndTheNormalOneWhileOff) {
    struct Case {
        bool on;
        Color color;
    };
    for (const Case& c : {Case{true, PRESSED}, Case{false, NORMAL}, Case{true, PRESSED}}) {
        // The cases build on one another: the toggle starts off, and each click flips the state
        // left by the previous one.
        ClickAndLeave();
        EXPECT_EQ(toggle->isOn, c.on);
        EXPECT_EQ(image->color, c.color) << (c.on ? "on" : "off") << ", the pointer gone";
    }
    // Three clicks must give exactly three calls, each with the new state and none repeated by the
    // pointer leaving.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, true})) << "the toggle's own listeners hear every click first";
}

}  // namespace
}  // namespace droplet::test
