/*
 * Checks a level loaded from scene files rather than assembled in code: that the controller ends
 * up linked to its partners, answers to path strings, and is replaced or removed by scene changes.
 * SetUp loads build index 1 at once and keeps the controller found through the static Instance.
 * The tests then step frames before they check scene changes, since those are looked at one frame
 * after the button call. Once a scene has been replaced, Instance has to be read again.
 */
#include <string>

#include "app/DriverPath.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/World.h"
#include "platform/ui/Text.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "services/AudioManager.h"
#include "support/HeadlessWorld.h"
#include "track/EnvironmentSpawner.h"
#include "track/SceneGroundManager.h"

namespace droplet::test {
namespace {

// The level of tests/support/fixtures/run/scenes/level.json (build index 1,
// after an empty menu), filled from the file through the registered names.
// Its controller object comes before the player, the ground and the
// scenery in the file.
class LevelSceneTest : public HeadlessWorld {
protected:
    void SetUp() override {
        AnimatorSystem::Attach(world());
        // 4410 samples at 44100 Hz last 0.1 s.
        AudioClips::Register("tone", AudioClip::FromFloat(std::vector<float>(4410, 0.1f), 1, 44100));
        ASSERT_TRUE(world().scenes.LoadBuildList(std::string(DROPLET_TEST_FIXTURES) + "/run"));
        ASSERT_TRUE(world().scenes.LoadSceneNow(1));
        // A successful return is not enough here: a log line that names the level file fails the
        // set-up too, and the first logged line is printed as a hint.
        ASSERT_FALSE(log().Contains("level.json")) << (log().Lines().empty() ? "" : log().Lines()[0]);
        gm = GameManager::Instance.Get();
        ASSERT_NE(gm, nullptr);
    }

    void TearDown() override {
        // The flag is static and outlives the world, so a test that ends paused would hand the
        // pause to the next one.
        GameManager::PauseGameBool = false;
        ResetWorld();
        AudioClips::Clear();
    }

    // A missing object gives a readable text, so the comparison fails with its name instead of a
    // null access. An object that is found must carry a Text.
    std::string LabelOf(const std::string& objectName) {
        GameObject* o = world().Find(objectName);
        return o ? o->GetComponent<Text>()->text : "<missing " + objectName + ">";
    }

    GameManager* gm = nullptr;
};

TEST_F(LevelSceneTest, FileFillsTheControllerAndItsPartnersAreFoundByTheFirstFrame) {
    EXPECT_EQ(gm->currentScenBuildIndex, 1);
    EXPECT_EQ(LabelOf("Balls"), "0");
    EXPECT_EQ(LabelOf("Target"), "/ 3");
    ASSERT_NE(gm->myTime.Get(), nullptr);
    EXPECT_EQ(gm->timerScript.Get(), gm->myTime.Get());
    ASSERT_NE(AudioManager::instance.Get(), nullptr);
    EXPECT_FLOAT_EQ(AudioManager::instance->soundClips[1].audioSource->volume, 0.8f);

    StepFrames(1);
    ASSERT_NE(gm->motor.Get(), nullptr);
    EXPECT_TRUE(gm->motor->isRunning);
    EXPECT_NE(gm->sceneGroundManager.Get(), nullptr);
    EXPECT_NE(gm->environmentSpawner.Get(), nullptr);
    EXPECT_FALSE(log().Contains("GameManager on"));
    EXPECT_EQ(LabelOf("Countdown"), "30");

    // The target label reads 3, so the third call reaches it. IsDead marks a won run as well as a
    // lost one.
    for (int i = 0; i < 3; ++i) gm->GetCoin();
    EXPECT_TRUE(gm->IsDead) << "three balls win this level";
    StepFrames(2);
    GameObject* winPanel = world().Find("WinPanel");
    ASSERT_NE(winPanel, nullptr);
    EXPECT_TRUE(winPanel->transform().Find("Panel")->gameObject().activeSelf());
}

TEST_F(LevelSceneTest, DriverReachesTheStaticPauseFlagAndTheOperations) {
    DriverPath pause;
    std::string error;
    ASSERT_TRUE(pause.Resolve(world(), "Static:GameManager.PauseGameBool", false, error)) << error;
    EXPECT_EQ(pause.Read(), false);

    DriverPath pauseButton;
    ASSERT_TRUE(pauseButton.Resolve(world(), "Type:GameManager.PauseGame", true, error)) << error;
    StepFrames(1);
    ASSERT_TRUE(pauseButton.Call(nullptr, error)) << error;
    EXPECT_TRUE(GameManager::PauseGameBool);
    EXPECT_EQ(pause.Read(), true);
    // Writes the static flag itself; no resume method of the controller runs.
    ASSERT_TRUE(pause.Write(false, error)) << error;
    EXPECT_FALSE(GameManager::PauseGameBool);
}

TEST_F(LevelSceneTest, RestartFromThePauseBuildsAFreshRunningLevel) {
    StepSeconds(2.5f);
    gm->PauseGame();
    // The Ref tests false once its object is destroyed, while the raw gm would dangle, so gm must
    // not be used after the next step.
    Ref<GameManager> old = gm;
    gm->onRestartButton();
    StepFrames(1);
    EXPECT_FALSE(old) << "the old level is gone";
    GameManager* fresh = GameManager::Instance.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
    // One tick after the restart gives 30 - 1 = 29; a countdown carried over from the 2.5 s before
    // it would be lower.
    StepSeconds(1.1f);
    EXPECT_EQ(fresh->myTime->timeLeft, 29) << "the countdown runs from its start value again";
}

TEST_F(LevelSceneTest, NextLevelOnTheLastSceneDoesNothingAndMainMenuLoadsIndexZero) {
    gm->LoadNextLevelButton();
    StepFrames(1);
    EXPECT_EQ(GameManager::Instance.Get(), gm);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 1);

    gm->MainMenuButton();
    StepFrames(1);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 0);
    EXPECT_EQ(GameManager::Instance.Get(), nullptr);
}

}  // namespace
}  // namespace droplet::test
