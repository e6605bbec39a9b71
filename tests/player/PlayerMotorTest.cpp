#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/physics/Physics.h"
#include "player/PlayerFixture.h"
#include "run/GameManager.h"

namespace droplet::test {
namespace {

class PlayerMotorTest : public PlayerFixture {
protected:
    // Ground, a running player settled on it, a clean log.
    void SetUpRun() {
        MakeGround();
        MakePlayer();
        StepFrames(1);
        motor->startGame();
        ASSERT_TRUE(StepUntilGrounded(1.0f));
        StepFrames(10);  // settled on the controller's skin
        log().Clear();
    }
};

TEST_F(PlayerMotorTest, StartTakesItsPartsAndTheStartingSpeed) {
    MakePlayer();
    motor->originalSpeed = 5.5f;
    StepFrames(1);
    EXPECT_EQ(motor->contrller.Get(), player->GetComponent<CharacterController>());
    EXPECT_EQ(motor->anim.Get(), player->GetComponent<Animator>());
    EXPECT_EQ(motor->speed, 5.5f);
    EXPECT_EQ(motor->desiredLane, 1);
    EXPECT_FALSE(motor->isRunning);
    EXPECT_EQ(PlayerMotor::Instance.Get(), motor);
}

TEST_F(PlayerMotorTest, ASecondMotorDestroysItsOwnObject) {
    MakePlayer();
    GameObject* second = world().CreateGameObject("Second player");
    second->AddComponent<PlayerMotor>();
    Ref<GameObject> secondRef = second;
    StepFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(PlayerMotor::Instance.Get(), motor);
}

// Swipes from the middle lane: the lane they lead to, and one "slide" per
// swipe, also when the swipe pushes against the edge.
TEST_F(PlayerMotorTest, LaneSwipesStayWithinTheThreeLanesAndAlwaysSlide) {
    struct Case {
        const char* name;
        std::vector<float> swipesX;  // drag along x, pixels
        int lane;
    };
    const std::vector<Case> cases = {
        {"left", {-150}, 0},
        {"right", {150}, 2},
        {"left against the edge", {-150, -150}, 0},
        {"right against the edge", {150, 150, 150}, 2},
        {"right then back left", {150, -150}, 1},
        {"from the left edge to the right edge", {-150, -150, 150, 150}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInputWorld();
        SetUp();
        SetUpRun();
        for (float dx : c.swipesX) Swipe(dx, 0.0f);
        EXPECT_EQ(motor->desiredLane, c.lane);
        EXPECT_EQ(Played("slide"), static_cast<int>(c.swipesX.size()));
        StepSeconds(3.0f);
        EXPECT_NEAR(PlayerPosition().x, (c.lane - 1) * PlayerMotor::LANE_DISTANCE, 0.01f);
    }
}

TEST_F(PlayerMotorTest, ALaneChangeEasesInAndTurnsTheBodyTowardsIt) {
    SetUpRun();
    EXPECT_NEAR(player->transform().forward().x, 0.0f, 1e-4f);
    Swipe(150.0f, 0.0f);
    const float xEarly = PlayerPosition().x;
    EXPECT_GT(player->transform().forward().x, 0.01f);
    StepFrames(1);
    const float firstStep = PlayerPosition().x - xEarly;
    StepSeconds(0.5f);
    const float x = PlayerPosition().x;
    StepFrames(1);
    const float laterStep = PlayerPosition().x - x;
    // The sideways speed shrinks with the distance left to the lane centre.
    EXPECT_GT(firstStep, 0.0f);
    EXPECT_GT(laterStep, 0.0f);
    EXPECT_LT(laterStep, firstStep);
    EXPECT_LT(PlayerPosition().x, PlayerMotor::LANE_DISTANCE);
    // Once in the lane the body faces the running direction again.
    StepSeconds(6.0f);
    EXPECT_NEAR(player->transform().forward().x, 0.0f, 0.01f);
    EXPECT_GT(player->transform().forward().z, 0.99f);
}

// Each running frame the body turns a twentieth of the way from where it
// faced towards where it moved (the move's velocity along the ground), so a
// lane change leans it into the new lane for a while, not snapping round.
TEST_F(PlayerMotorTest, TheBodyTurnsATwentiethOfTheWayTowardsItsMoveEachFrame) {
    SetUpRun();
    Swipe(150.0f, 0.0f);
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        const Vec3 facing = player->transform().forward();
        StepFrames(1);
        const Vec3 v = player->GetComponent<CharacterController>()->velocity();
        const Vec3 expected = glm::normalize(facing + (Vec3(v.x, 0.0f, v.z) - facing) * 0.05f);
        const Vec3 now = player->transform().forward();
        EXPECT_NEAR(now.x, expected.x, 1e-4f);
        EXPECT_NEAR(now.y, 0.0f, 1e-4f);
        EXPECT_NEAR(now.z, expected.z, 1e-4f);
        widest = std::max(widest, now.x);
    }
    EXPECT_GT(widest, 0.2f) << "the lane change hardly turned the body";
}

TEST_F(PlayerMotorTest, AnUpSwipeJumpsOnlyFromTheGround) {
    ParticleSystem* dust = MakeParticles("Jump dust");
    SetUpRun();
    motor->jumpParticles = dust;
    const float groundY = PlayerPosition().y;
    EXPECT_EQ(motor->verticalVelocity, -0.1f);

    Swipe(0.0f, 150.0f);
    EXPECT_EQ(Played("jump"), 1);
    EXPECT_TRUE(dust->isPlaying());
    StepSeconds(0.4f);
    EXPECT_FALSE(motor->IsGrounded());
    EXPECT_GT(PlayerPosition().y, groundY + 1.5f);

    // In the air an up swipe gives no second jump: gravity goes on.
    input.PressMouse(START.x, START.y);
    StepFrames(1);
    const float before = motor->verticalVelocity;
    input.MoveMouse(START.x, START.y + 150.0f);
    StepFrames(1);
    EXPECT_TRUE(reader->SwipeUp());
    EXPECT_FLOAT_EQ(motor->verticalVelocity, before - motor->gravity * DT);
    EXPECT_EQ(Played("jump"), 1);
    input.ReleaseMouse();

    EXPECT_TRUE(StepUntilGrounded(2.0f));
    StepFrames(1);
    EXPECT_EQ(motor->verticalVelocity, -0.1f);
    EXPECT_NEAR(PlayerPosition().y, groundY, 0.01f);
}

TEST_F(PlayerMotorTest, ADownSwipeSlamsOnlyInTheAir) {
    SetUpRun();
    const float groundY = PlayerPosition().y;
    Swipe(0.0f, -150.0f);
    EXPECT_EQ(Played("impact"), 0);
    EXPECT_EQ(motor->verticalVelocity, -0.1f);
    EXPECT_NEAR(PlayerPosition().y, groundY, 0.01f);

    Swipe(0.0f, 150.0f);
    StepSeconds(0.25f);
    ASSERT_FALSE(motor->IsGrounded());
    ASSERT_GT(motor->verticalVelocity, 0.0f);  // still rising
    input.PressMouse(START.x, START.y);
    StepFrames(1);
    input.MoveMouse(START.x, START.y - 150.0f);
    StepFrames(1);
    EXPECT_EQ(motor->verticalVelocity, -motor->jumpForce);
    EXPECT_EQ(Played("impact"), 1);
    input.ReleaseMouse();
    // Rising at about 4.5 units/s the jump had most of a second left; the slam
    // ends it at once.
    EXPECT_TRUE(StepUntilGrounded(0.3f));
}

TEST_F(PlayerMotorTest, FallingIsPulledHarderExceptInAFrameWithAnUpSwipe) {
    SetUpRun();
    Swipe(0.0f, 150.0f);
    while (motor->verticalVelocity > -0.5f) StepFrames(1);
    ASSERT_GT(PlayerPosition().y, 1.5f);
    const float boost = Physics::gravity(world()).y * DT * 20.0f;
    ASSERT_LT(boost, 0.0f);
    // Each frame moves by the vertical speed plus the extra pull; the
    // frame's pull, from the move it made.
    auto pull = [&] {
        const float y = PlayerPosition().y;
        StepFrames(1);
        return (PlayerPosition().y - y) / DT - motor->verticalVelocity;
    };
    EXPECT_NEAR(pull(), boost, 1e-3f);
    input.PressMouse(START.x, START.y);
    EXPECT_NEAR(pull(), boost, 1e-3f);
    input.MoveMouse(START.x, START.y + 150.0f);
    EXPECT_NEAR(pull(), 0.0f, 1e-3f);
    EXPECT_TRUE(reader->SwipeUp());
    EXPECT_EQ(Played("jump"), 1);
    input.ReleaseMouse();
    EXPECT_NEAR(pull(), boost, 1e-3f);
}

// A frame longer than a 60th of a second runs as 60 Hz steps, so a run
// with a lane change, a speed step and a jump passes through the same
// places at 30 and 20 frames a second as at 60: read every tenth of a second
// (a whole number of frames at each rate), with the keys pressed at the
// same game times.
TEST_F(PlayerMotorTest, ALaneChangeAndAJumpFollowTheSamePathAtAnyFrameRate) {
    auto run = [&](float dt) {
        ResetInputWorld();
        SetUp();
        SetUpRun();
        motor->speedIncreaseTime = 1.0f;
        std::vector<Vec3> path;
        for (int tenth = 0; tenth < 30; ++tenth) {
            if (tenth == 2) input.Key(KeyCode::RightArrow, true);
            if (tenth == 3) input.Key(KeyCode::RightArrow, false);
            if (tenth == 12) input.Key(KeyCode::UpArrow, true);
            if (tenth == 13) input.Key(KeyCode::UpArrow, false);
            for (int i = std::lround(0.1f / dt); i > 0; --i) world().Step(dt);
            path.push_back(PlayerPosition());
        }
        return path;
    };
    const std::vector<Vec3> reference = run(DT);
    ASSERT_NEAR(reference[9].x, 2.5f, 0.5f) << "the lane change is under way";
    ASSERT_GT(reference[16].y, 1.0f) << "the jump is in the air";
    for (float dt : {1.0f / 30.0f, 0.05f}) {
        SCOPED_TRACE(dt);
        const std::vector<Vec3> path = run(dt);
        for (size_t i = 0; i < path.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(path[i].x, reference[i].x, 1e-3f);
            EXPECT_NEAR(path[i].y, reference[i].y, 1e-3f);
            EXPECT_NEAR(path[i].z, reference[i].z, 1e-3f);
        }
    }
}

// With the constructor values: 4, 4.2, 4.4, ... one step every 2 s. Twenty
// steps of 0.2 in 32-bit floats stay just under 8, so a twenty-first is
// taken and the speed settles at about 8.2.
TEST_F(PlayerMotorTest, SpeedRampsEveryTwoSecondsAndSettlesNearEightPointTwo) {
    SetUpRun();
    std::vector<float> speeds{motor->speed};
    std::vector<float> stepTimes;
    for (int frame = 0; frame < 60 * 50; ++frame) {
        StepFrames(1);
        if (motor->speed != speeds.back()) {
            speeds.push_back(motor->speed);
            stepTimes.push_back(world().time.time());
        }
    }
    ASSERT_EQ(speeds.size(), 22u);
    EXPECT_EQ(speeds.front(), 4.0f);
    for (size_t i = 1; i < speeds.size(); ++i) EXPECT_NEAR(speeds[i] - speeds[i - 1], 0.2f, 1e-4f) << i;
    EXPECT_LT(speeds[20], 8.0f);
    EXPECT_NEAR(speeds.back(), 8.2f, 1e-4f);
    // Counted from the world's start: the first step comes at 2 s of game time.
    EXPECT_NEAR(stepTimes.front(), 2.0f, DT + 1e-4f);
    for (size_t i = 1; i < stepTimes.size(); ++i) EXPECT_NEAR(stepTimes[i] - stepTimes[i - 1], 2.0f, DT + 1e-4f);
    // The forward speed is the speed: it runs 8.2 units per second now.
    const float z = PlayerPosition().z;
    StepSeconds(1.0f);
    EXPECT_NEAR(PlayerPosition().z - z, speeds.back(), 0.05f);
}

TEST_F(PlayerMotorTest, AStopLongerThanTheIntervalStepsOnTheFirstFrameBack) {
    SetUpRun();
    motor->StopGame();
    StepSeconds(5.0f);
    EXPECT_EQ(motor->speed, 4.0f);
    motor->startGame();
    StepFrames(1);
    EXPECT_FLOAT_EQ(motor->speed, 4.2f);
    // The next interval counts from that step, not from the missed ones.
    StepSeconds(1.9f);
    EXPECT_FLOAT_EQ(motor->speed, 4.2f);
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(motor->speed, 4.4f);
}

TEST_F(PlayerMotorTest, AStoppedMotorNeitherMovesNorFallsAndIgnoresSwipes) {
    MakeGround();
    MakePlayer(Vec3(0.0f, 3.0f, 0.0f));  // in the air
    StepSeconds(1.0f);
    EXPECT_EQ(PlayerPosition(), Vec3(0.0f, 3.0f, 0.0f));

    // Stopped in the middle of a jump: it hangs there.
    motor->startGame();
    ASSERT_TRUE(StepUntilGrounded(2.0f));
    Swipe(0.0f, 150.0f);
    StepSeconds(0.2f);
    motor->StopGame();
    const Vec3 hangAt = PlayerPosition();
    const float vertical = motor->verticalVelocity;
    log().Clear();
    Swipe(-150.0f, 0.0f);
    Swipe(0.0f, -150.0f);
    StepSeconds(1.0f);
    EXPECT_EQ(PlayerPosition(), hangAt);
    EXPECT_EQ(motor->desiredLane, 1);
    EXPECT_EQ(Played("slide"), 0);
    EXPECT_EQ(Played("impact"), 0);
    EXPECT_EQ(motor->verticalVelocity, vertical);

    // Started again it goes on from where it was.
    motor->startGame();
    StepFrames(1);
    EXPECT_FLOAT_EQ(motor->verticalVelocity, vertical - motor->gravity * DT);
    EXPECT_GT(PlayerPosition().z, hangAt.z);
}

TEST_F(PlayerMotorTest, DeathAndTheHoleDriveTheAnimatorAndTheRunningFlag) {
    MakePlayer(Vec3(0.0f, 3.0f, 0.0f));
    StepFrames(1);
    EXPECT_EQ(AnimState(), "Run");

    motor->PlayerShrinks();
    StepFrames(1);
    EXPECT_EQ(AnimState(), "Shrunk");
    EXPECT_FALSE(motor->isRunning);
    EXPECT_NEAR(PlayerPosition().y, 2.0f, 1e-4f);

    motor->PlayerReverseShrink();
    EXPECT_TRUE(motor->isRunning);
    motor->StopGame();
    StepFrames(1);
    EXPECT_EQ(AnimState(), "Grown");
    EXPECT_NEAR(PlayerPosition().y, 3.0f, 1e-4f);

    motor->startGame();
    motor->PlayerDie();
    EXPECT_FALSE(motor->isRunning);
    StepFrames(1);
    EXPECT_EQ(AnimState(), "Dead");
}

// A level with its controller: the controller starts the player on its
// first frame; a box stands across the middle lane 6 units ahead.
class PlayerContactTest : public PlayerMotorTest {
protected:
    void SetUpLevel(const std::string& tag, bool superPower, int boxLayer = 0, bool testMode = false) {
        MakeGround();
        GameObject* level = world().CreateGameObject("Level");
        level->SetActive(false);  // test mode is read when the controller wakes
        manager = level->AddComponent<GameManager>();
        manager->testMode = testMode;
        level->SetActive(true);
        manager->hasSuperPower = superPower;
        MakePlayer();
        motor->destroyParticles = MakeTemplate("burst");
        motor->fractalPrefap = MakeTemplate("fracture");
        motor->sphereFractalPrefap = MakeTemplate("sphereFracture");
        sparks = MakeParticles("Sparks");
        motor->fireBallParticles = sparks;
        box = world().CreateGameObject("Box");
        box->tag = tag;
        box->SetLayer(boxLayer);
        box->transform().SetPosition(Vec3(0.0f, 1.0f, 6.0f));
        box->transform().SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));
        box->AddComponent<BoxCollider>();
        StepFrames(1);
        ASSERT_TRUE(motor->isRunning);
        log().Clear();
    }

    // Runs until the player first touches the box (within 3 s): its front is at z = 5.5.
    void RunIntoTheBox() {
        const int before = Played("fire");
        for (int i = 0; i < 180; ++i) {
            StepFrames(1);
            if (!motor->isRunning || Played("fire") > before || !box->activeSelf()) return;
        }
        FAIL() << "the player never touched the box";
    }

    static void ExpectAtTheFront(GameObject* copy) {
        ASSERT_NE(copy, nullptr);
        EXPECT_NEAR(copy->transform().position().z, 5.5f, 0.1f);
        EXPECT_EQ(copy->transform().rotation(), Quat(1, 0, 0, 0));
    }

    GameManager* manager = nullptr;
    ParticleSystem* sparks = nullptr;
    GameObject* box = nullptr;
};

TEST_F(PlayerContactTest, AnObstacleKillsThePlayerAndReportsTheDeath) {
    SetUpLevel("obstacle", false);
    RunIntoTheBox();
    EXPECT_FALSE(motor->isRunning);
    EXPECT_TRUE(manager->IsDead);
    ExpectAtTheFront(world().FindWithTag("burst"));
    EXPECT_TRUE(box->activeSelf());
    EXPECT_EQ(world().FindWithTag("fracture"), nullptr);
    StepFrames(1);
    EXPECT_EQ(AnimState(), "Dead");
    // Dead, the player stays at the obstacle.
    const Vec3 at = PlayerPosition();
    StepSeconds(1.0f);
    EXPECT_EQ(PlayerPosition(), at);
    EXPECT_LT(at.z, 5.5f);
}

TEST_F(PlayerContactTest, AnObstacleUnderSuperPowerIsSmashedAndTheRunGoesOn) {
    SetUpLevel("obstacle", true);
    RunIntoTheBox();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_GT(PlayerPosition().y, 0.9f);  // lifted by one unit
    ExpectAtTheFront(world().FindWithTag("fracture"));
    EXPECT_EQ(world().FindWithTag("burst"), nullptr);
    EXPECT_EQ(Played("fire"), 1);
    StepSeconds(1.0f);
    EXPECT_TRUE(motor->isRunning);
    EXPECT_FALSE(manager->IsDead);
    EXPECT_GT(PlayerPosition().z, 7.0f);
    EXPECT_EQ(AnimState(), "Run");
}

TEST_F(PlayerContactTest, FireCostsOneBallAndIsPutOutSoThePlayerGetsPast) {
    SetUpLevel("Fire", false);
    manager->waterBallScore = 3.0f;
    manager->ballScore = 15.0f;
    RunIntoTheBox();
    EXPECT_EQ(manager->waterBallScore, 2.0f);
    EXPECT_TRUE(manager->fireBallHit);
    EXPECT_TRUE(motor->isRunning);
    EXPECT_FALSE(manager->IsDead);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_NEAR(sparks->transform().position().z, 5.5f, 0.1f);
    EXPECT_EQ(world().FindWithTag("sphereFracture"), nullptr);
    EXPECT_LT(PlayerPosition().y, 0.2f) << "no lift: only a smash lifts";

    // Past the fire ball's place with no further ball lost, long after the blink.
    StepSeconds(3.0f);
    EXPECT_GT(PlayerPosition().z, 8.0f);
    EXPECT_EQ(manager->waterBallScore, 2.0f);
    EXPECT_EQ(Played("fire"), 1);
}

TEST_F(PlayerContactTest, FireWithNoBallHeldEndsTheRunThroughTheController) {
    SetUpLevel("Fire", false);
    RunIntoTheBox();
    EXPECT_FALSE(motor->isRunning);
    EXPECT_TRUE(manager->IsDead);
    EXPECT_TRUE(box->activeSelf()) << "the fire that ended the run stays";
    StepFrames(1);
    EXPECT_EQ(AnimState(), "Dead");
}

TEST_F(PlayerContactTest, FireUnderSuperPowerIsSmashedForFree) {
    SetUpLevel("Fire", true);
    manager->waterBallScore = 1.0f;
    RunIntoTheBox();
    EXPECT_FALSE(box->activeSelf());
    EXPECT_GT(PlayerPosition().y, 0.4f);  // lifted by half a unit
    ExpectAtTheFront(world().FindWithTag("sphereFracture"));
    EXPECT_EQ(manager->waterBallScore, 1.0f);
    EXPECT_FALSE(manager->fireBallHit);
    EXPECT_FALSE(sparks->isPlaying());
    StepSeconds(0.5f);
    EXPECT_TRUE(motor->isRunning);
}

// Walls sit on layer 9 and fire on layer 10; in test mode the player
// passes through both, unharmed, for the whole level.
TEST_F(PlayerContactTest, InTestModeThePlayerPassesThroughWallsAndFire) {
    // What the contact does to the run.
    enum class Outcome { PassesUntouched, Crashes, LosesTheBallAndPutsTheFireOut };
    struct Case {
        const char* tag;
        int layer;
        bool testMode;
        Outcome outcome;
    };
    const Case cases[] = {
        {"obstacle", 9, true, Outcome::PassesUntouched},
        {"Fire", 10, true, Outcome::PassesUntouched},
        {"obstacle", 9, false, Outcome::Crashes},
        {"Fire", 10, false, Outcome::LosesTheBallAndPutsTheFireOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.testMode ? " in test mode" : " in a normal run"));
        ResetInputWorld();
        SetUp();
        SetUpLevel(c.tag, false, c.layer, c.testMode);
        manager->waterBallScore = 1.0f;
        StepSeconds(3.0f);
        switch (c.outcome) {
            case Outcome::Crashes:
                EXPECT_TRUE(box->activeSelf());
                EXPECT_TRUE(manager->IsDead);
                EXPECT_LT(PlayerPosition().z, 5.5f);
                break;
            case Outcome::LosesTheBallAndPutsTheFireOut:
                EXPECT_FALSE(box->activeSelf());
                EXPECT_FALSE(manager->IsDead);
                EXPECT_EQ(manager->waterBallScore, 0.0f);
                EXPECT_EQ(Played("fire"), 1);
                EXPECT_GT(PlayerPosition().z, 7.0f);
                break;
            case Outcome::PassesUntouched:
                EXPECT_TRUE(box->activeSelf());
                EXPECT_GT(PlayerPosition().z, 7.0f);
                EXPECT_TRUE(motor->isRunning);
                EXPECT_FALSE(manager->IsDead);
                EXPECT_EQ(manager->waterBallScore, 1.0f);
                EXPECT_FALSE(manager->fireBallHit);
                EXPECT_EQ(Played("fire"), 0);
                break;
        }
    }
    for (int layer : {9, 10}) Physics::IgnoreLayerCollision(8, layer, false);
}

TEST_F(PlayerContactTest, OtherCollidersAreJustInTheWay) {
    SetUpLevel("Untagged", false);
    StepSeconds(3.0f);
    EXPECT_TRUE(motor->isRunning);
    EXPECT_FALSE(manager->IsDead);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_LT(PlayerPosition().z, 5.5f);  // blocked by the box
    EXPECT_EQ(Played("fire"), 0);
}

}  // namespace
}  // namespace droplet::test
