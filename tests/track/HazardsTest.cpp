// Holes and the side-to-side movers, built in code from the real
// components; a hole is also walked into on the real level 2.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "run/RunFixture.h"
#include "track/HoleScript.h"
#include "track/LeftAndRight.h"
#include "track/LeftAndRightFireBall.h"

namespace droplet::test {
namespace {

constexpr int PLAYER_LAYER = 8;
constexpr int HAZARD_LAYER = 9;
constexpr int SECOND_HAZARD_LAYER = 10;
constexpr int GROUND_LAYER = 11;

// A level run from the real components (see RunFixture) with holes laid
// flat on its floor as the spawner lays them: turned 90 degrees about x,
// the centre 0.3 below the surface.
class HoleTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        PhysicsWorld::ResetLayerCollisions();
    }
    void TearDown() override {
        PhysicsWorld::ResetLayerCollisions();
        RunFixture::TearDown();
    }

    // The fixture's level, its floor on the ground layer as in the levels
    // (on layer 0 a hole in it would find the floor and go).
    void BuildGroundedLevel() {
        BuildLevel();
        floor->SetLayer(GROUND_LAYER);
    }

    HoleScript* MakeHole(const std::string& name, Vec3 at, int layer = HAZARD_LAYER) {
        GameObject* hole = Make(name);
        hole->SetActive(false);
        hole->SetLayer(layer);
        hole->transform().SetPosition(at);
        hole->transform().SetEulerAngles(Vec3(90, 0, 0));
        auto* trigger = hole->AddComponent<SphereCollider>();
        trigger->SetTrigger(true);
        trigger->SetRadius(0.9f);
        HoleScript* script = hole->AddComponent<HoleScript>();
        GameObject* effect = Make("Electric", hole);
        effect->SetActive(false);
        script->electricParticles = effect;
        hole->SetActive(true);
        return script;
    }

    // A box collider of the given layer whose centre is `at`.
    GameObject* MakeBlock(const std::string& name, Vec3 at, int layer, bool trigger = false) {
        GameObject* block = Make(name);
        block->SetLayer(layer);
        block->transform().SetPosition(at);
        block->transform().SetLocalScale(Vec3(0.4f));
        block->AddComponent<BoxCollider>()->SetTrigger(trigger);
        return block;
    }
};

// -------------------------------------------------------------- the start check

struct OverlapCase {
    const char* name;
    int layer;
    bool counts;
};

class HoleOverlapTest : public HoleTest, public ::testing::WithParamInterface<OverlapCase> {};

// Something within 0.5 of the hole's centre on layers 0, 2 or 3 (triggers
// too) takes the hole out of play; any other layer, the player's included,
// leaves it spinning.
TEST_P(HoleOverlapTest, OnlyLayersZeroTwoAndThreeTakeTheHoleOutOfPlay) {
    const OverlapCase& c = GetParam();
    MakeBlock("Crate", Vec3(1.0f, 0.0f, 5.0f), c.layer);
    MakeBlock("Marker", Vec3(1.3f, -0.3f, 5.2f), c.layer, true);
    MakeBlock("Far crate", Vec3(1.0f, -0.3f, 6.5f), 0);  // 1.5 away: out of reach
    HoleScript* hole = MakeHole("Hole", Vec3(1.04f, -0.3f, 5.0f));
    log().Clear();
    StepFrames(1);

    if (c.counts) {
        const std::vector<std::string>& lines = log().Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0], "power at (1.0, -0.3, 5.0) intersects with 2");
        EXPECT_THAT(std::vector<std::string>(lines.begin() + 1, lines.end()),
                    ::testing::UnorderedElementsAre("Crate", "Marker"));
        EXPECT_FALSE(hole->gameObject().activeSelf());
        return;
    }
    EXPECT_FALSE(log().Contains("intersects")) << log().Lines().front();
    EXPECT_TRUE(hole->gameObject().activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Layers, HoleOverlapTest,
                         ::testing::Values(OverlapCase{"Default", 0, true}, OverlapCase{"IgnoreRaycast", 2, true},
                                           OverlapCase{"Three", 3, true}, OverlapCase{"One", 1, false},
                                           OverlapCase{"Player", PLAYER_LAYER, false},
                                           OverlapCase{"Hazard", HAZARD_LAYER, false},
                                           OverlapCase{"Ground", GROUND_LAYER, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// A hole whose own trigger is on layer 0 finds itself.
TEST_F(HoleTest, AHoleOnLayerZeroFindsItselfAndGoes) {
    HoleScript* hole = MakeHole("Self", Vec3(0, -0.3f, 9), 0);
    StepFrames(1);
    EXPECT_TRUE(log().Contains("power at (0.0, -0.3, 9.0) intersects with 1"));
    EXPECT_TRUE(log().Contains("Self"));
    EXPECT_FALSE(hole->gameObject().activeSelf());
}

// ---------------------------------------------------------------- spinning

// speed degrees per frame about the hole's own z, whatever the frame time:
// for a hole lying flat that is a turn about the vertical.
TEST_F(HoleTest, ItSpinsByDegreesPerFrameAboutItsOwnZ) {
    HoleScript* hole = MakeHole("Hole", Vec3(6, -0.3f, 9));
    hole->speed = 3.0f;
    const Transform& t = hole->transform();
    StepFrames(10);
    world().Step(0.09f);  // a long frame turns no further than a short one
    const float turned = glm::degrees(std::atan2(-t.right().z, t.right().x));
    EXPECT_NEAR(turned, -33.0f, 0.01f) << "11 frames of 3 degrees";
    EXPECT_NEAR(t.forward().y, -1.0f, 1e-5f) << "still lying flat";
}

// ------------------------------------------------------------ falling in

TEST_F(HoleTest, ThePlayerFallsInShrinksAndDies) {
    BuildGroundedLevel();
    HoleScript* hole = MakeHole("Hole", Vec3(0, -0.3f, 6));
    // A loose piece that drops through the trigger is not the player.
    GameObject* rock = MakeBlock("Rock", Vec3(0.6f, 1.5f, 6.3f), 12);
    rock->AddComponent<Rigidbody>();
    StepFrames(1);
    ASSERT_TRUE(motor->isRunning);
    StepSeconds(0.8f);
    EXPECT_FALSE(gm->IsDead) << "the rock fell in, not the player";
    EXPECT_FALSE(gm->lossByHole);

    for (int i = 0; i < 120 && !gm->IsDead; ++i) StepFrames(1);
    ASSERT_TRUE(gm->IsDead) << "at z " << player->transform().position().z;
    EXPECT_TRUE(gm->lossByHole);
    EXPECT_FALSE(motor->isRunning);
    EXPECT_TRUE(hole->electricParticles->activeSelf());
    EXPECT_LT(player->transform().position().z, 6.0f);
    EXPECT_TRUE(hole->gameObject().activeSelf()) << "the hole stays after the fall";
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(PLAYER_LAYER, GROUND_LAYER)) << "only the fall's hook does that";
}

struct ProtectionCase {
    const char* name;
    int holeLayer;
    bool falls;
};

class HoleProtectionTest : public HoleTest, public ::testing::WithParamInterface<ProtectionCase> {};

// With the hazard layers switched off for the player (a shield, the revive
// protection), the layer of the hole's trigger decides.
TEST_P(HoleProtectionTest, TheTriggersLayerDecidesWhetherAProtectionCarriesThePlayerOver) {
    BuildGroundedLevel();
    MakeHole("Hole", Vec3(0, -0.3f, 6), GetParam().holeLayer);
    Physics::IgnoreLayerCollision(PLAYER_LAYER, HAZARD_LAYER, true);
    Physics::IgnoreLayerCollision(PLAYER_LAYER, SECOND_HAZARD_LAYER, true);
    StepSeconds(2.5f);
    EXPECT_EQ(gm->IsDead, GetParam().falls);
    EXPECT_EQ(gm->lossByHole, GetParam().falls);
    if (!GetParam().falls) {
        EXPECT_GT(player->transform().position().z, 8.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, HoleProtectionTest,
                         ::testing::Values(ProtectionCase{"Hazard", HAZARD_LAYER, false},
                                           ProtectionCase{"SecondHazard", SECOND_HAZARD_LAYER, false},
                                           ProtectionCase{"Twelve", 12, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(HoleTest, TheFallHookLetsThePlayerThroughTheGround) {
    HoleScript* hole = MakeHole("Hole", Vec3(0, -0.3f, 6));
    log().Clear();
    hole->PLayerFallInGround();
    EXPECT_EQ(log().Lines(), std::vector<std::string>{"falling"});
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(PLAYER_LAYER, GROUND_LAYER));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(PLAYER_LAYER, HAZARD_LAYER));
}

// ------------------------------------------------------------------ movers

class MoverTest : public HeadlessWorld {
protected:
    template <class T>
    T* MakeMover(float x, float yawDegrees = 0.0f) {
        GameObject* o = world().CreateGameObject("Mover");
        o->transform().SetPosition(Vec3(x, 0.8f, 20.0f));
        o->transform().SetEulerAngles(Vec3(0, yawDegrees, 0));
        return o->AddComponent<T>();
    }
};

// At exactly +2.47 the first frame already turns left and logs; at exactly
// -2.47 it turns right without a word. LeftAndRight draws its speeds from
// the world's generator.
TEST_F(MoverTest, AtTheEdgesBothMoversTurnOnTheFirstFrame) {
    auto* wallRight = MakeMover<LeftAndRight>(2.47f);
    auto* wallLeft = MakeMover<LeftAndRight>(-2.47f);
    auto* fireRight = MakeMover<LeftAndRightFireBall>(2.47f);
    auto* fireLeft = MakeMover<LeftAndRightFireBall>(-2.47f);
    Random expected = world().random;
    const float leftward = expected.Range(-7.0f, -4.0f);
    const float rightward = expected.Range(7.0f, 10.0f);
    StepFrames(1);

    EXPECT_EQ(wallRight->speedMove, leftward);
    EXPECT_EQ(wallLeft->speedMove, rightward);
    EXPECT_EQ(fireRight->speedMove, -2);
    EXPECT_EQ(fireLeft->speedMove, 7);
    EXPECT_EQ(log().Lines(), (std::vector<std::string>{"Speed is " + Format::Plain(leftward), "Speed is -2"}));
    EXPECT_NEAR(wallRight->transform().position().x, 2.47f + leftward * DT, 1e-5f);
    EXPECT_NEAR(fireLeft->transform().position().x, -2.47f + 7.0f * DT, 1e-5f);
}

// Inside the bounds they keep their starting speeds: 1 and 10 to the right.
TEST_F(MoverTest, InsideTheBoundsTheStartingSpeedsHold) {
    auto* wall = MakeMover<LeftAndRight>(-1.0f);
    auto* fire = MakeMover<LeftAndRightFireBall>(-2.0f);
    StepSeconds(0.25f);
    EXPECT_EQ(wall->speedMove, 1.0f);
    EXPECT_EQ(fire->speedMove, 10);
    EXPECT_NEAR(wall->transform().position().x, -0.75f, 1e-4f);
    EXPECT_NEAR(fire->transform().position().x, 0.5f, 1e-4f);
    EXPECT_TRUE(log().Lines().empty());
}

// Turned a quarter about y, a mover runs along its own x (world -z) and so
// never leaves the edge it stands on: every frame draws a new speed and
// logs it.
TEST_F(MoverTest, ARotatedMoverRunsAlongItsOwnXWhileTheBoundsStayOnWorldX) {
    auto* wall = MakeMover<LeftAndRight>(2.6f, 90.0f);
    Random expected = world().random;
    std::vector<std::string> lines;
    float z = 20.0f;
    for (int i = 0; i < 5; ++i) {
        const float speed = expected.Range(-7.0f, -4.0f);
        lines.push_back("Speed is " + Format::Plain(speed));
        z -= speed * DT;
    }
    StepFrames(5);
    EXPECT_EQ(log().Lines(), lines);
    EXPECT_NEAR(wall->transform().position().x, 2.6f, 1e-4f);
    EXPECT_NEAR(wall->transform().position().z, z, 1e-4f);
}

// Back and forth for a while: never far past the edges, and the fire ball
// logs its whole-number speed at each turn on the right.
TEST_F(MoverTest, TheyBounceBetweenTheEdges) {
    auto* wall = MakeMover<LeftAndRight>(0.0f);
    auto* fire = MakeMover<LeftAndRightFireBall>(0.0f);
    float wallMin = 0, wallMax = 0, fireMin = 0, fireMax = 0;
    for (int i = 0; i < 900; ++i) {
        StepFrames(1);
        wallMin = std::min(wallMin, wall->transform().position().x);
        wallMax = std::max(wallMax, wall->transform().position().x);
        fireMin = std::min(fireMin, fire->transform().position().x);
        fireMax = std::max(fireMax, fire->transform().position().x);
    }
    EXPECT_LT(wallMin, -2.47f);
    EXPECT_GT(wallMin, -2.47f - 10.0f * DT);
    EXPECT_GT(wallMax, 2.47f);
    EXPECT_LT(wallMax, 2.47f + 10.0f * DT);
    EXPECT_LT(fireMin, -2.47f);
    EXPECT_GT(fireMax, 2.47f);
    EXPECT_LT(fireMax, 2.47f + 10.0f * DT);
    EXPECT_GE(log().Count("Speed is -2"), 4) << "15 s of 2.5 s runs back and 0.7 s runs out";
}

// ----------------------------------------------------------- the real level

// Level 7 starts with a hole in the middle lane at z 21: run straight into it.
class LevelSevenHoleTest : public HeadlessWorld {
protected:
    void SetUp() override {
        PhysicsWorld::ResetLayerCollisions();
        ASSERT_TRUE(LoadScene(7));
    }
    void TearDown() override {
        GameManager::PauseGameBool = false;
        ResetWorld();
        PhysicsWorld::ResetLayerCollisions();
    }
};

TEST_F(LevelSevenHoleTest, TheFirstHoleSwallowsARunnerWhoKeepsToTheMiddle) {
    GameManager* gm = GameManager::Instance.Get();
    ASSERT_NE(gm, nullptr);
    GameObject* hole = world().FindWithTag("hole");
    ASSERT_NE(hole, nullptr);
    ASSERT_NEAR(hole->transform().position().z, 21.0f, 1e-4f);
    Transform* electric = hole->transform().Find("Electric");
    ASSERT_NE(electric, nullptr);
    EXPECT_FALSE(electric->gameObject().activeSelf());

    for (int i = 0; i < 600 && !gm->IsDead; ++i) StepFrames(1);
    ASSERT_TRUE(gm->IsDead);
    EXPECT_TRUE(gm->lossByHole);
    EXPECT_TRUE(electric->gameObject().activeInHierarchy());
    GameObject* player = world().FindWithTag("Player");
    EXPECT_NEAR(player->transform().position().x, 0.0f, 1e-3f);
    EXPECT_GT(player->transform().position().z, 19.5f);

    StepSeconds(0.6f);
    EXPECT_EQ(player->GetComponent<Animator>()->GetCurrentStateName(), "Shrunk");
    const Transform* body = player->transform().Find("Body");
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(body->localScale().x, 0.3f, 1e-3f);
    EXPECT_LT(body->position().y, 0.0f) << "sunk below the road";
    EXPECT_TRUE(electric->gameObject().GetComponent<ParticleSystem>()->particleCount() > 0);
}

}  // namespace
}  // namespace droplet::test
