/*
 * Builds a small level in an empty world and drives its game manager directly through collecting,
 * fire hits, death, winning, pausing and resuming, then reads the HUD, motor, scenery, sounds and
 * animators. BuildLevel only wires the scene up; the first stepped frame starts the run, so tests
 * of a running level step two frames before they act. Panel animators are read after further
 * frames, because they change state only when the world steps. The pause flag, the layer switches
 * and the reduced-motion setting are static, so tests that change them depend on the level's
 * set-up or their own last lines to put them back.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/StateHash.h"
#include "player/CameraShake.h"
#include "run/RunFixture.h"

namespace droplet::test {
namespace {

using GameManagerTest = RunFixture;

// ---------------------------------------------------------------- set-up

TEST_F(GameManagerTest, CreationResetsStaticsAndShowsEmptyHud) {
    // Both start at values the level must overwrite, so the checks below cannot pass on something
    // that was already right.
    GameManager::PauseGameBool = true;
    world().time.targetFrameRate = 30;
    BuildLevel({.ballsToWin = 7});

    EXPECT_EQ(GameManager::Instance.Get(), gm);
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_EQ(world().time.targetFrameRate, 60);
    EXPECT_EQ(ballText->text, "0");
    EXPECT_EQ(targetText->text, "/ 7");
    EXPECT_EQ(gm->myTime.Get(), timer);
    EXPECT_EQ(gm->motor.Get(), motor);
    EXPECT_EQ(gm->sceneGroundManager.Get(), ground);
    EXPECT_EQ(gm->environmentSpawner.Get(), scenery);
    EXPECT_EQ(gm->collectBallAnimator.Get(), ballAnimator);
}

TEST_F(GameManagerTest, CreationResetsLayerSwitchesLeftByAnEarlierRun) {
    struct Case {
        bool testMode;
        bool ignore9, ignore10, ignore11;
    };
    // Each case needs a fresh world, so the fixture's SetUp is run again by hand after the reset.
    // All three pairs start ignored: a normal run must clear them all, while in test mode they are
    // all still ignored after the build.
    for (Case c : {Case{false, false, false, false}, Case{true, true, true, true}}) {
        SCOPED_TRACE(c.testMode ? "test mode" : "normal");
        ResetWorld();
        SetUp();
        // An interrupted protection and a fall into a hole.
        for (int layer : {9, 10, 11}) Physics::IgnoreLayerCollision(8, layer, true);
        BuildLevel({.testMode = c.testMode});
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 9), c.ignore9);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 10), c.ignore10);
        // Test mode leaves the ground layer as it found it.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(8, 11), c.ignore11);
    }
    // The last case ends with the three pairs still ignored. The switches are static, so they are
    // put back here, or a later test could inherit a player that passes through those layers.
    for (int layer : {9, 10, 11}) Physics::IgnoreLayerCollision(8, layer, false);
}

TEST_F(GameManagerTest, FirstFrameStartsThePlayerAndTheScenery) {
    BuildLevel();
    // Building the level moves nothing yet; the run begins with the first frame.
    EXPECT_FALSE(motor->isRunning);
    EXPECT_FALSE(scenery->IsScrolling);
    StepFrames(1);
    EXPECT_TRUE(gm->isGameStarted);
    EXPECT_TRUE(motor->isRunning);
    EXPECT_TRUE(scenery->IsScrolling);
    StepSeconds(1.0f);
    EXPECT_GT(player->transform().position().z, 1.0f) << "the motor runs the player forward";
}

// What the HUD shows and no transform does is part of the state hash, so
// that a replay that ends with another score, ball count or clock fails.
TEST_F(GameManagerTest, TheScoreTheBallsAndTheClockAreInTheStateHash) {
    BuildLevel();
    StepFrames(2);
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"score", [this] { gm->ballScore += 1.0f; }},
        {"water balls", [this] { gm->waterBallScore += 1.0f; }},
        {"seconds left", [this] { timer->timeLeft -= 1; }},
    };
    // The fields are changed directly and no frame is stepped, so no transform can account for a
    // new hash. The changes pile up, which is why the hash is taken again before each one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const uint64_t before = StateHash::Of(world());
        c.apply();
        EXPECT_NE(StateHash::Of(world()), before);
    }
}

// ---------------------------------------------------------------- balls and fire

TEST_F(GameManagerTest, CollectingBallsCountsScoreAndPlaysTheirSound) {
    BuildLevel({.ballsToWin = 10});
    StepFrames(2);
    Collect(3);
    EXPECT_FLOAT_EQ(gm->waterBallScore, 3.0f);
    // A ball is worth 5 points, so three balls give 15, while the HUD label shows the number of
    // balls.
    EXPECT_FLOAT_EQ(gm->ballScore, 15.0f);
    EXPECT_EQ(ballText->text, "3");
    EXPECT_EQ(ballAnimator->GetCurrentStateName(), "CollectBallTextAnimation");
    EXPECT_TRUE(SourceOf("water")->isPlaying());
    EXPECT_FALSE(gm->IsDead);
}

TEST_F(GameManagerTest, FireHitWithThreeBallsLeavesTwo) {
    BuildLevel();
    StepFrames(2);
    Collect(3);
    gm->FireBallHit();
    // A hit takes one ball together with its 5 points: 3 balls and 15 points become 2 and 10.
    EXPECT_FLOAT_EQ(gm->waterBallScore, 2.0f);
    EXPECT_FLOAT_EQ(gm->ballScore, 10.0f);
    EXPECT_EQ(ballText->text, "2");
    EXPECT_EQ(ballAnimator->GetCurrentStateName(), "LossBallTextAnimation");
    EXPECT_FALSE(gm->IsDead);
    EXPECT_TRUE(motor->isRunning);
}

TEST_F(GameManagerTest, FireHitDuringTheBlinkCostsNothing) {
    BuildLevel();
    StepFrames(2);
    Collect(3);
    gm->FireBallHit();
    // Half a second is well inside the 1-second blink. While fireBallHit is set, a further hit
    // takes neither a ball nor the player's life.
    StepSeconds(0.5f);
    EXPECT_TRUE(gm->fireBallHit);
    gm->FireBallHit();
    EXPECT_FLOAT_EQ(gm->waterBallScore, 2.0f) << "a second hit inside the blink is absorbed";

    // The 1-second blink ends after whole 0.2 s cycles, with the mesh shown.
    StepSeconds(0.6f);
    EXPECT_FALSE(gm->fireBallHit);
    EXPECT_TRUE(mesh->enabled());
    gm->FireBallHit();
    EXPECT_FLOAT_EQ(gm->waterBallScore, 1.0f) << "after the blink a hit costs a ball again";
    EXPECT_EQ(ballText->text, "1");
}

TEST_F(GameManagerTest, BlinkSwitchesThePlayerMeshOffAndOn) {
    BuildLevel();
    StepFrames(2);
    Collect(1);
    gm->FireBallHit();
    std::vector<bool> shown;
    // 70 frames at 60 a second are about 1.17 s, enough to see the whole blink and the mesh left
    // on after it.
    for (int i = 0; i < 70; ++i) {
        StepFrames(1);
        shown.push_back(mesh->enabled());
    }
    // Only changes between neighbouring samples are counted. The first sample is already off, so
    // the ten half cycles of 0.1 s have nine changes between them, not ten.
    int switches = 0;
    for (size_t i = 1; i < shown.size(); ++i) switches += shown[i] != shown[i - 1];
    // Five 0.2 s cycles: off, on, five times over.
    EXPECT_EQ(switches, 9);
    EXPECT_TRUE(shown.back());
}

TEST_F(GameManagerTest, WithReducedMotionTheBlinkFlashesOnceASecond) {
    Application::SetReducedMotion(true);
    BuildLevel();
    StepFrames(2);
    Collect(1);
    gm->FireBallHit();
    std::vector<bool> shown;
    for (int i = 0; i < 70; ++i) {
        StepFrames(1);
        shown.push_back(mesh->enabled());
    }
    // The setting is static and would slow the blink in later tests, so it is switched back as
    // soon as the frames are recorded.
    Application::SetReducedMotion(false);
    int switches = 0;
    for (size_t i = 1; i < shown.size(); ++i) switches += shown[i] != shown[i - 1];
    // One 1 s cycle: off for half a second, then on.
    EXPECT_EQ(switches, 1);
    // Sample 20 is taken about 0.35 s after the hit, within the half second that the mesh is off.
    // With the normal 0.2 s cycle there would have been several changes by then.
    EXPECT_FALSE(shown[20]);
    EXPECT_TRUE(shown.back());
    EXPECT_FALSE(gm->fireBallHit) << "the hit is over when the blink's time is";
}

TEST_F(GameManagerTest, FireHitWithNoBallKillsWithDeathPanelShowingZero) {
    BuildLevel();
    StepFrames(2);
    gm->FireBallHit();
    EXPECT_TRUE(gm->IsDead);
    EXPECT_FLOAT_EQ(gm->ballScore, 0.0f);
    EXPECT_FLOAT_EQ(gm->waterBallScore, 0.0f);
    EXPECT_EQ(ballText->text, "0");
    EXPECT_EQ(deadText->text, "0");
    EXPECT_FALSE(motor->isRunning);
    EXPECT_FALSE(pauseButton->activeSelf());
    EXPECT_FALSE(scenery->IsScrolling);
    EXPECT_FALSE(ground->isScrolling);
    EXPECT_FALSE(music->enabled()) << "the music stops at death";
    EXPECT_TRUE(SourceOf("brick")->isPlaying());
    EXPECT_TRUE(SourceOf("lose")->isPlaying()) << "a lost run ends on its sting, as a won one on its jingle";

    // The panel animators take up their new state as the world steps, so the panels are checked
    // two frames after the death.
    StepFrames(2);
    EXPECT_EQ(deathAnimator->GetCurrentStateName(), "In");
    EXPECT_TRUE(deathPanel->activeSelf());
    EXPECT_FALSE(winPanel->activeSelf());
    // A running countdown loses one each second, so three more seconds would show plainly if it
    // had not stopped.
    const int left = timer->timeLeft;
    StepSeconds(3.0f);
    EXPECT_EQ(timer->timeLeft, left) << "the countdown stops at death";
    EXPECT_FALSE(scenery->IsScrolling) << "a dead run stops recycling scenery";
}

// Here the hit comes from a collider tagged Fire in the player's path, not from a direct call, so
// the test also covers the way from the collision to the game manager.
TEST_F(GameManagerTest, TouchingFireThroughThePhysicsKillsAPlayerWithoutBalls) {
    BuildLevel();
    GameObject* fire = Make("Fire");
    fire->tag = "Fire";
    fire->transform().SetPosition(Vec3(0, 1, 3));
    fire->transform().SetLocalScale(Vec3(2, 2, 1));
    fire->AddComponent<BoxCollider>();
    StepSeconds(2.0f);
    EXPECT_TRUE(gm->IsDead);
    EXPECT_EQ(deadText->text, "0");
    EXPECT_FALSE(motor->isRunning);
}

TEST_F(GameManagerTest, FireBallsStandingInTheLaneHoldNobody) {
    BuildLevel();
    StepFrames(2);
    Collect(3);
    // The second stands within the blink of the first hit: it is put out for free.
    GameObject* first = FireBall(PlayerZ() + 3.0f);
    // The two stand two units apart so that the player reaches the second before the 1-second
    // blink ends. That is why only one ball is lost, from 3 to 2, though both fires are put out.
    GameObject* second = FireBall(PlayerZ() + 5.0f);
    StepSeconds(4.0f);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    // Being more than five units past the second fire shows that neither body stopped the player.
    // A deactivated object keeps its transform, so its position can still be read.
    EXPECT_GT(PlayerZ(), second->transform().position().z + 5.0f);
    EXPECT_FLOAT_EQ(gm->waterBallScore, 2.0f);
    EXPECT_EQ(ballText->text, "2");
    EXPECT_FALSE(gm->IsDead);
}

TEST_F(GameManagerTest, DeathPanelShowsPointsNotBalls) {
    BuildLevel();
    StepFrames(2);
    Collect(3);
    gm->OnDeath();
    EXPECT_TRUE(gm->IsDead);
    // Three balls at 5 points each; a panel showing the ball count would read 3.
    EXPECT_EQ(deadText->text, "15");
}

TEST_F(GameManagerTest, AFinalDeathShakesTheCameraForASecond) {
    BuildLevel();
    const Vec3 home(0.0f, 4.0f, -9.0f);
    GameObject* eye = Make("Main Camera");
    eye->tag = "MainCamera";
    eye->transform().SetPosition(home);
    Camera* camera = eye->AddComponent<Camera>();
    CameraShake* shake = Make("Shaker")->AddComponent<CameraShake>();
    shake->mainCamera = camera;
    // Differs from the strength a death uses, so the 0.05 checked below must have been set by
    // OnDeath.
    shake->shakeMagnitude = 0.3f;
    gm->cameraShake = shake;
    StepFrames(2);

    gm->OnDeath();
    EXPECT_TRUE(shake->IsInvoking("StartCameraShaking"));
    EXPECT_FLOAT_EQ(shake->shakeMagnitude, 0.05f);
    EXPECT_EQ(shake->cameraInitialPosition, home);
    StepSeconds(0.5f);
    EXPECT_NE(eye->transform().position(), home);
    // The shake moves the camera sideways and up or down but leaves its depth alone.
    EXPECT_EQ(eye->transform().position().z, home.z);
    // 1.1 s have now passed since the death, just over the second of shaking. The camera must be
    // back exactly where it was recorded, with no offset left over.
    StepSeconds(0.6f);
    EXPECT_EQ(eye->transform().position(), home);
    EXPECT_FALSE(shake->IsInvoking("StartCameraShaking"));
}

// OnDeath does nothing while the pause flag is set. Whoever refuses a revive must therefore clear
// the flag before reporting the death again.
TEST_F(GameManagerTest, DeathReportWhilePausedChangesNothing) {
    BuildLevel();
    StepFrames(2);
    gm->PauseGame();
    ASSERT_TRUE(GameManager::PauseGameBool);
    gm->OnDeath();
    EXPECT_FALSE(gm->IsDead);
    StepFrames(2);
    EXPECT_EQ(deathAnimator->GetCurrentStateName(), "Hidden");
}

// ---------------------------------------------------------------- win

TEST_F(GameManagerTest, TargetOfZeroIsWonByTheFirstBall) {
    BuildLevel({.ballsToWin = 0});
    StepFrames(2);
    EXPECT_FALSE(gm->IsDead) << "the win is decided only when a ball is collected";
    Collect(1);
    // IsDead marks the end of the run, for a win as well as a death. Which of the two it was shows
    // in the sound and in the panel that comes in.
    EXPECT_TRUE(gm->IsDead);
    EXPECT_FALSE(motor->isRunning);
    EXPECT_FALSE(pauseButton->activeSelf());
    EXPECT_FALSE(scoreUI->activeSelf());
    EXPECT_FALSE(scenery->IsScrolling);
    EXPECT_FALSE(ground->isScrolling);
    EXPECT_TRUE(SourceOf("win")->isPlaying());
    EXPECT_FALSE(SourceOf("lose")->isPlaying());
    StepFrames(2);
    EXPECT_EQ(winAnimator->GetCurrentStateName(), "In");
    EXPECT_EQ(deathAnimator->GetCurrentStateName(), "Hidden");
    const int left = timer->timeLeft;
    StepSeconds(2.5f);
    EXPECT_EQ(timer->timeLeft, left) << "the countdown stops at the win";
    EXPECT_FALSE(timer->timeUp);
}

TEST_F(GameManagerTest, BallCollectedWhilePausedDoesNotWin) {
    BuildLevel({.ballsToWin = 2});
    StepFrames(2);
    Collect(1);
    gm->PauseGame();
    Collect(1);
    EXPECT_FLOAT_EQ(gm->waterBallScore, 2.0f) << "the ball is counted";
    EXPECT_FALSE(gm->IsDead);
    gm->ResumeGame();
    EXPECT_FALSE(gm->IsDead) << "resuming alone decides nothing";
    // The second ball reached the target of 2 but was collected in the pause, so the win waits for
    // the next ball. That ball makes 3, so the check must accept a count above the target, not
    // just one equal to it.
    Collect(1);
    EXPECT_TRUE(gm->IsDead);
    StepFrames(2);
    EXPECT_EQ(winAnimator->GetCurrentStateName(), "In");
}

TEST_F(GameManagerTest, WinScoreCountsUpBallPointsPlusSecondsLeft) {
    BuildLevel({.ballsToWin = 4, .seconds = 20});
    // The extra tenth of a second makes sure the seventh tick has passed, leaving 20 - 7 = 13.
    // With four balls at 5 points the final score is 20 + 13 = 33.
    StepSeconds(7.1f);
    ASSERT_EQ(timer->timeLeft, 13);
    Collect(4);
    const double wonAt = world().time.timeAsDouble();
    EXPECT_EQ(winText->text, "0");

    AudioSource* progress = SourceOf("progress");
    std::vector<std::string> shown;  // the label on every counting frame
    int firstCountFrame = -1;
    // The limit covers about 60 frames of waiting, 100 of counting and the frame in which the tick
    // stops. The progress sound marks the first counting frame.
    for (int frame = 0; frame < 200; ++frame) {
        StepFrames(1);
        if (firstCountFrame < 0 && progress->isPlaying()) {
            firstCountFrame = frame;
            const double delay = world().time.timeAsDouble() - wonAt;
            EXPECT_GE(delay, 1.0 - 1e-6);
            EXPECT_LT(delay, 1.0 + 2 * DT);
        }
        if (firstCountFrame < 0) {
            EXPECT_EQ(winText->text, "0");
            continue;
        }
        if (frame - firstCountFrame < 100) {
            shown.push_back(winText->text);
        } else {
            EXPECT_FALSE(progress->isPlaying()) << "the tick stops one frame after the last step";
            EXPECT_EQ(winText->text, "33");
            break;
        }
    }
    // Must hold before the loop below indexes the labels.
    ASSERT_EQ(shown.size(), 100u);
    // The division drops the fraction: of 33 points, steps 1 to 3 show 0, step 4 shows 1, step 50
    // shows 16 and step 100 shows 33.
    for (int k = 1; k <= 100; ++k) EXPECT_EQ(shown[k - 1], std::to_string(33 * k / 100)) << "step " << k;
    EXPECT_EQ(timer->timeLeft, 13) << "the seconds left stay on the countdown";
    EXPECT_EQ(countdown->text, "13");
}

// ---------------------------------------------------------------- pause and navigation

TEST_F(GameManagerTest, PauseStopsPlayerAndRecyclingAndResumeRestartsThem) {
    BuildLevel();
    StepFrames(2);
    gm->PauseGame();
    EXPECT_TRUE(GameManager::PauseGameBool);
    EXPECT_FALSE(motor->isRunning);
    EXPECT_FALSE(scenery->IsScrolling);
    EXPECT_FALSE(ground->isScrolling);
    EXPECT_FALSE(scoreUI->activeSelf());
    EXPECT_FALSE(music->enabled());
    StepFrames(2);
    EXPECT_FALSE(scenery->IsScrolling) << "a paused run does not switch scrolling back on";
    EXPECT_EQ(pausePanelAnimator->GetCurrentStateName(), "Shown");
    EXPECT_EQ(pauseButtonAnimator->GetCurrentStateName(), "Hidden");
    const float z = player->transform().position().z;
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(player->transform().position().z, z);

    gm->ResumeGame();
    // ResumeGame ends the pause at once; the Resume button of the shipped pause panel counts down
    // before the pause ends.
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_TRUE(motor->isRunning);
    EXPECT_TRUE(ground->isScrolling);
    EXPECT_TRUE(scoreUI->activeSelf());
    EXPECT_TRUE(music->enabled());
    StepFrames(2);
    EXPECT_EQ(pausePanelAnimator->GetCurrentStateName(), "Hidden");
    EXPECT_EQ(pauseButtonAnimator->GetCurrentStateName(), "Shown");
    EXPECT_GT(player->transform().position().z, z);
}

TEST_F(GameManagerTest, PauseAfterTheRunHasEndedIsIgnored) {
    BuildLevel();
    StepFrames(2);
    gm->OnDeath();
    gm->PauseGame();
    // A pause accepted here would leave the static flag set over a run that is already finished.
    EXPECT_FALSE(GameManager::PauseGameBool);
}

TEST_F(GameManagerTest, PowerTimeLabelCountsDownAndHides) {
    BuildLevel();
    StepFrames(2);
    gm->showPowerTime = true;
    gm->remainingPowerTime = 0.5f;
    StepFrames(1);
    EXPECT_EQ(powerText->text, "0.5");  // 0.4833 shown with one decimal
    // 15 more frames take 0.4833 down to about 0.2333, shown as 0.2.
    StepSeconds(0.25f);
    EXPECT_EQ(powerText->text, "0.2");
    gm->PauseGame();
    // A second is far longer than the 0.2333 s left, so the power would run out here if its time
    // passed during a pause.
    StepSeconds(1.0f);
    EXPECT_EQ(powerText->text, "0.2") << "the label stands still in a pause";
    EXPECT_FALSE(powerText->gameObject().activeSelf()) << "and is hidden";
    gm->ResumeGame();
    EXPECT_TRUE(powerText->gameObject().activeSelf());
    // Only now does the rest run out: 0.3 s is more than the 0.2333 s kept through the pause.
    StepSeconds(0.3f);
    EXPECT_FALSE(gm->showPowerTime);
    EXPECT_FALSE(powerText->gameObject().activeSelf());
}

}  // namespace
}  // namespace droplet::test
