// The jelly droplet with the real component: the wave phase it feeds its
// material, the automatic impact once a second, taps picked by a ray from
// the main camera, and an object without a jelly material.
#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "scenery/JellyClickReciveir.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

constexpr float STEP = 0.05f;  // a frame time that adds up to whole seconds

// A droplet of radius 0.5 at the origin, seen from 10 units away by a camera looking along +z. On
// the square 1000 x 1000 screen the pixel (500, 500) looks straight at its centre, and its nearest
// point is at z -0.5; the tap tests count on these numbers.
class JellyTest : public HeadlessWorld {
protected:
    void SetUp() override {
        Screen::Set(1000, 1000, 160.0f);
        InputSystem::Main().Reset();
        InputSystem::Main().Attach(world());
        GameObject* camera = world().CreateGameObject("Main Camera");
        camera->tag = "MainCamera";
        camera->transform().SetPosition(Vec3(0, 0, -10));  // looking along +z at the droplet
        camera->AddComponent<Camera>();

        droplet = world().CreateGameObject("Droplet");
        droplet->transform().SetPosition(Vec3(0, 0, 0));
        renderer = droplet->AddComponent<MeshRenderer>();
        renderer->mesh = "sphere";
        renderer->materialData.shader = Shader::Jelly;
        droplet->AddComponent<SphereCollider>()->SetRadius(0.5f);
        jelly = droplet->AddComponent<JellyClickReciveir>();
    }
    void TearDown() override {
        // The input system and the screen are shared by the whole process, so they are put back
        // for the tests that follow.
        InputSystem::Main().Reset();
        Screen::Set(1080, 1920, 440.0f);
    }

    void Run(float seconds) {
        // Adding a half rounds to the nearest frame: 0.6 s gives 12 even if the division comes out
        // just under.
        const int frames = static_cast<int>(seconds / STEP + 0.5f);
        for (int i = 0; i < frames; ++i) world().Step(STEP);
    }
    // A tap at pixel (x, y), shown in the next frame.
    void Tap(float x, float y) {
        // Press and release take a frame each, so a tap also moves the clock on by 0.1 s towards
        // the next automatic impact.
        input.PressMouse(x, y);
        world().Step(STEP);
        input.ReleaseMouse(x, y);
        world().Step(STEP);
    }
    Material& material() { return renderer->sharedMaterial(); }
    // A vector that was never set reads as -99 in each part, which no test expects.
    Vec3 Param(const char* name) { return Vec3(material().GetVector(name, Vec4(-99.0f))); }

    ScriptedInput input;
    GameObject* droplet = nullptr;
    MeshRenderer* renderer = nullptr;
    JellyClickReciveir* jelly = nullptr;
};

TEST_F(JellyTest, TheControlTimePingPongsWithTheMultiplierAsItsLength) {
    struct Case {
        float seconds, controlTime;
    };
    float now = 0.0f;
    for (const Case& c : {Case{2.5f, 2.5f}, Case{5.0f, 5.0f}, Case{7.5f, 2.5f}, Case{10.0f, 0.0f}, Case{12.5f, 2.5f},
                         Case{15.0f, 5.0f}}) {
        // Case times count from the start, so only the difference is run. With length 5 the wave
        // repeats every 10 s: 7.5 s is on the way back, 10 - 7.5 = 2.5.
        Run(c.seconds - now);
        now = c.seconds;
        EXPECT_NEAR(material().GetFloat("_ControlTime", -1.0f), c.controlTime, 1e-3f) << "at " << c.seconds << " s";
    }
    EXPECT_TRUE(renderer->hasOwnMaterial()) << "it writes to the droplet's own material";
}

TEST_F(JellyTest, PingPongOfAnyLength) {
    struct Case {
        float t, length, expected;
    };
    // At the edges, a negative time is mirrored at zero, so -1 gives 1, and a zero length gives 0.
    for (const Case& c : {Case{0, 5, 0}, Case{5, 5, 5}, Case{10, 5, 0}, Case{12.5f, 5, 2.5f}, Case{3, 2, 1},
                         Case{-1, 5, 1}, Case{4, 0, 0}})
        EXPECT_NEAR(JellyClickReciveir::PingPong(c.t, c.length), c.expected, 1e-5f) << c.t << " with " << c.length;
}

TEST_F(JellyTest, TheAutomaticImpactComesOnceASecondFromThePosition) {
    droplet->transform().SetPosition(Vec3(1, 2, 3));
    Run(0.5f);
    EXPECT_FALSE(material().HasVector("_ImpactOrigin")) << "not before the first second";
    Run(0.6f);
    EXPECT_EQ(Param("_ModelOrigin"), Vec3(1, 2.5f, 8)) << "position + (0, 0.1, 1) x multiplier 5";
    EXPECT_EQ(Param("_ImpactOrigin"), Vec3(1, 2, 4)) << "position + world forward";
    EXPECT_EQ(material().GetVector("_ImpactOrigin").w, 0.0f);

    // A tap moves the impact; the next second puts the automatic one back.
    const Vec3 onDroplet = Camera::main(world())->WorldToScreenPoint(Vec3(1, 2, 3));
    Tap(onDroplet.x, onDroplet.y);
    EXPECT_EQ(Param("_ModelOrigin"), Vec3(1, 2, 3));
    EXPECT_NEAR(glm::distance(Param("_ImpactOrigin"), Vec3(1, 2, 3)), 0.5f, 1e-3f) << "on the droplet's surface";
    // Moving the droplet gives the automatic impact a new value to look for. The clock goes from
    // 1.2 s to 2.2 s, past just one whole second.
    droplet->transform().SetPosition(Vec3(0, 0, 0));
    Run(1.0f);
    EXPECT_EQ(Param("_ImpactOrigin"), Vec3(0, 0, 1));
}

TEST_F(JellyTest, ATapMovesTheImpactToWhereTheRayHitsAnyColliderAndAMissChangesNothing) {
    GameObject* wall = world().CreateGameObject("Wall");
    // The wall's near face is at z -0.5, level with the droplet's nearest point, so one z check
    // serves both hits.
    wall->transform().SetPosition(Vec3(3, 0, 0));
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(1, 4, 1));
    Run(1.1f);  // the automatic impact is in place
    const Vec3 model = Param("_ModelOrigin"), impact = Param("_ImpactOrigin");

    struct Case {
        const char* what;
        Vec2 pixel;
        bool hits;
        float hitX;  // where the ray meets the collider's near face, x of it
    };
    const Camera* camera = Camera::main(world());
    const Vec3 onWall = camera->WorldToScreenPoint(Vec3(3, 0, -0.5f));
    // The miss comes first because a hit overwrites the automatic values it is compared with. The
    // three taps end at 1.4 s, before the automatic impact at 2 s could replace what they wrote.
    for (const Case& c : {Case{"the sky", {500, 990}, false, 0}, Case{"the droplet", {500, 500}, true, 0},
                         Case{"the wall", {onWall.x, onWall.y}, true, 3}}) {
        Tap(c.pixel.x, c.pixel.y);
        if (!c.hits) {
            EXPECT_EQ(Param("_ModelOrigin"), model) << c.what;
            EXPECT_EQ(Param("_ImpactOrigin"), impact) << c.what;
            continue;
        }
        EXPECT_EQ(Param("_ModelOrigin"), Vec3(0, 0, 0)) << c.what << ": the droplet's own position";
        EXPECT_NEAR(Param("_ImpactOrigin").x, c.hitX, 1e-3f) << c.what;
        EXPECT_NEAR(Param("_ImpactOrigin").z, -0.5f, 1e-3f) << c.what << ": the near face";
    }
}

TEST_F(JellyTest, WhileMovingEveryTapGivesTheAutomaticImpact) {
    jelly->moving = true;
    droplet->transform().SetPosition(Vec3(0, 1, 0));
    // The taps end at 0.5 s, before the first automatic second, so the values can only come from
    // the taps: (0, 1, 0) + (0, 0.1, 1) x 5 = (0, 1.5, 5).
    Run(0.2f);
    for (Vec2 pixel : {Vec2(500, 500), Vec2(500, 990), Vec2(900, 100)}) {
        Tap(pixel.x, pixel.y);
        EXPECT_EQ(Param("_ModelOrigin"), Vec3(0, 1.5f, 5));
        EXPECT_EQ(Param("_ImpactOrigin"), Vec3(0, 1, 1));
    }
}

TEST_F(JellyTest, WithoutAJellyMaterialItLogsOneLineAndLeavesTheMaterialAlone) {
    // Two ways to have no jelly material: a renderer with another shader, and an object with no
    // renderer at all.
    renderer->materialData.shader = Shader::Lit;
    GameObject* bare = world().CreateGameObject("Bare");
    bare->AddComponent<JellyClickReciveir>();
    // Forty frames pass and a tap comes, so a line logged on every frame would show in the count.
    Run(2.0f);
    Tap(500, 500);
    ASSERT_EQ(log().Lines().size(), 2u) << "one line for each";
    for (const std::string& line : log().Lines()) EXPECT_NE(line.find("Jelly material"), std::string::npos) << line;
    EXPECT_FALSE(material().HasFloat("_ControlTime"));
    EXPECT_FALSE(material().HasVector("_ImpactOrigin"));
}

}  // namespace
}  // namespace droplet::test
