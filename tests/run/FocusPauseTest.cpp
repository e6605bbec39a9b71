// The shipped level 1 when the game loses the player (another tab or app,
// the window's focus) and gets them back, and its resume count: the run
// pauses in the frame after the loss and stands still, and every resume
// shows 3-2-1 with the clock and the player held before the run goes on.
// Also the back key, and losses where there is no run to pause.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/Timer.h"
#include "services/AudioManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestServices.h"

namespace droplet::test {
namespace {

// StartLevel sets gm and timer from the loaded scene, so a test reads them only after calling it.
// The pause flag and the focus state are static and outlive the world, which is why both SetUp and
// TearDown put them back.
class FocusPauseTest : public HeadlessWorld {
protected:
    void SetUp() override {
        GameManager::PauseGameBool = false;
        Application::SetFocused(true);
        services.UseAds(AdFill::NoFill);
        services.MakeServices(world());
    }
    void TearDown() override {
        Application::SetFocused(true);
        GameManager::PauseGameBool = false;
        ResetWorld();
        services.Stop();
    }

    // Level 1, 1.5 s into the run.
    void StartLevel() {
        ASSERT_TRUE(LoadScene(1));
        gm = GameManager::Instance.Get();
        ASSERT_NE(gm, nullptr);
        StepSeconds(1.5f);
        timer = gm->timerScript.Get();
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(PlayerMotor::Instance->isRunning);
    }

    // The path is relative to HUD, with slashes between children. A missing HUD or child gives
    // nullptr; Count allows for that, while PanelUp needs the panel to exist.
    GameObject* Object(const std::string& path) {
        GameObject* hud = world().Find("HUD");
        Transform* t = hud ? hud->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    bool PanelUp() { return Object("PausePanel/Panel")->activeSelf(); }
    // The count's number, or "" while it is hidden.
    std::string Count() {
        GameObject* number = Object("PausePanel/ResumeCountdown/Number");
        return number && number->activeSelf() ? number->GetComponent<Text>()->text : "";
    }
    float PlayerZ() { return PlayerMotor::Instance->transform().position().z; }
    // Reads whether the source component is enabled, not whether it is playing. Without an
    // AudioManager or a source the answer is false.
    bool MusicOn() {
        AudioManager* audio = AudioManager::instance.Get();
        return audio && audio->musicSource && audio->musicSource->enabled();
    }
    // The release gets its own frame, so a following Back() is a new press.
    void Back() {
        input.Key(KeyCode::Escape, true);
        StepFrames(1);
        input.Key(KeyCode::Escape, false);
        StepFrames(1);
    }

    // Steps through a resume's count and checks what each second shows
    // while the player and the clock are held; returns with the run going.
    void ExpectCountThenRun() {
        // Call this right after the resume has begun, since the reads sit in the middle of each
        // second: 3 at 0.5 s, 2 at 1.5 s, 1 at 2.5 s. The clock and position taken here are what
        // the hold is measured against.
        const int seconds = timer->timeLeft;
        const float z = PlayerZ();
        for (const char* shown : {"3", "2", "1"}) {
            SCOPED_TRACE(shown);
            StepSeconds(0.5f);
            EXPECT_EQ(Count(), shown);
            EXPECT_TRUE(GameManager::PauseGameBool);
            EXPECT_TRUE(gm->resuming);
            EXPECT_FALSE(PlayerMotor::Instance->isRunning);
            EXPECT_FALSE(MusicOn());
            StepSeconds(0.5f);
        }
        EXPECT_FALSE(PanelUp()) << "the panel went when the count began";
        EXPECT_EQ(timer->timeLeft, seconds) << "the clock held for the whole count";
        EXPECT_FLOAT_EQ(PlayerZ(), z);
        // The loop ends at about 3 s, right on the end of the count; two frames carry it over.
        StepFrames(2);
        EXPECT_EQ(Count(), "");
        EXPECT_FALSE(GameManager::PauseGameBool);
        EXPECT_FALSE(gm->resuming);
        EXPECT_TRUE(PlayerMotor::Instance->isRunning);
        EXPECT_TRUE(MusicOn());
        EXPECT_TRUE(Object("Score")->activeSelf());
        // 1.1 s holds one tick of the clock but not two: with 50 left during the count, it reads
        // 49 here.
        StepSeconds(1.1f);
        EXPECT_GT(PlayerZ(), z);
        EXPECT_EQ(timer->timeLeft, seconds - 1) << "the clock goes on with the run";
    }

    GameManager* gm = nullptr;
    Timer* timer = nullptr;
    ScriptedInput input;
    TestServices services;
};

TEST_F(FocusPauseTest, ALossPausesInTheNextFrameAndTheRunStandsStillUntilThePlayerIsBack) {
    StartLevel();
    const int seconds = timer->timeLeft;
    ASSERT_TRUE(MusicOn());
    Application::SetFocused(false);
    StepFrames(1);
    EXPECT_TRUE(GameManager::PauseGameBool);
    EXPECT_TRUE(gm->pausedByFocusLoss);
    EXPECT_FALSE(PlayerMotor::Instance->isRunning);
    EXPECT_FALSE(MusicOn());
    // Read after the pausing frame, so movement up to the pause does not matter. The 6 s that
    // follow are twice the length of a count, so one started too early would have ended and set
    // the run going.
    const float z = PlayerZ();
    StepSeconds(6.0f);
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(timer->timeLeft, seconds);
    EXPECT_EQ(Object("Countdown/Seconds")->GetComponent<Text>()->text, std::to_string(seconds));
    EXPECT_FLOAT_EQ(PlayerZ(), z);
    EXPECT_EQ(Count(), "") << "no count while the player is away";

    Application::SetFocused(true);
    StepFrames(1);
    EXPECT_TRUE(gm->resuming) << "coming back resumes by itself";
    ExpectCountThenRun();
}

TEST_F(FocusPauseTest, TheResumeButtonCountsToo) {
    StartLevel();
    gm->PauseGame();
    StepSeconds(0.5f);
    Object("PausePanel/Panel/Resume")->GetComponent<Button>()->Click();
    Object("PausePanel/Panel/Resume")->GetComponent<Button>()->Click();  // a second tap changes nothing
    ExpectCountThenRun();
}

TEST_F(FocusPauseTest, ALossAndAReturnBetweenTwoFramesStillPause) {
    StartLevel();
    // No frame runs while the focus is away, so the loss has to be remembered rather than read
    // from the current state. The first frame pauses, the second starts the count.
    Application::SetFocused(false);
    Application::SetFocused(true);
    StepFrames(1);
    EXPECT_TRUE(GameManager::PauseGameBool);
    StepFrames(1);
    EXPECT_TRUE(gm->resuming);
    ExpectCountThenRun();
}

TEST_F(FocusPauseTest, ALossDuringTheCountStopsItAndTheReturnCountsFromThreeAgain) {
    StartLevel();
    gm->PauseGame();
    gm->ResumeGame();
    // At 1.5 s the count is in its second number. The player has already asked to resume, so the
    // return starts a count by itself, unlike after a loss during a pause the player chose.
    StepSeconds(1.5f);
    ASSERT_EQ(Count(), "2");
    const int seconds = timer->timeLeft;
    Application::SetFocused(false);
    StepFrames(1);
    EXPECT_EQ(Count(), "");
    EXPECT_FALSE(gm->resuming);
    EXPECT_TRUE(GameManager::PauseGameBool);
    StepSeconds(4.0f);
    EXPECT_TRUE(PanelUp()) << "the pause panel is back";
    EXPECT_EQ(timer->timeLeft, seconds);
    EXPECT_FALSE(PlayerMotor::Instance->isRunning);

    Application::SetFocused(true);
    StepFrames(1);
    ExpectCountThenRun();
    // The pause button came back with the run, and works again.
    StepSeconds(0.5f);
    gm->PauseGame();
    StepSeconds(0.5f);
    EXPECT_TRUE(PanelUp());
}

TEST_F(FocusPauseTest, APauseThePlayerChoseWaitsForTheButtonAfterALoss) {
    StartLevel();
    gm->PauseGame();
    Application::SetFocused(false);
    StepSeconds(1.0f);
    Application::SetFocused(true);
    // Longer than the 3 s count: had the return started one, the pause flag would be down by now.
    StepSeconds(4.0f);
    EXPECT_TRUE(GameManager::PauseGameBool);
    EXPECT_FALSE(gm->resuming);
    EXPECT_TRUE(PanelUp());
}

TEST_F(FocusPauseTest, LossesWhereThereIsNoRunToPauseDoNothing) {
    enum class Where { Menu, AfterAWin, AfterADeath };
    for (Where where : {Where::Menu, Where::AfterAWin, Where::AfterADeath}) {
        SCOPED_TRACE(static_cast<int>(where));
        // gtest has already run SetUp once, so each case first tears that world down; the last
        // SetUp is matched by gtest's own TearDown.
        TearDown();
        SetUp();
        if (where == Where::Menu) {
            ASSERT_TRUE(LoadScene(0));
            StepSeconds(0.5f);
        } else {
            StartLevel();
            if (where == Where::AfterAWin) {
                gm->OnWin();
            } else {
                PlayerMotor::Instance->PlayerDie();
                gm->OnDeath();
            }
            StepSeconds(1.0f);
        }
        // Holds whichever scene is active here: 0 for the menu, 1 after a win or a death.
        const int menuScene = world().scenes.activeBuildIndex();
        for (int round = 0; round < 2; ++round) {
            Application::SetFocused(false);
            StepSeconds(1.0f);
            Application::SetFocused(true);
            StepSeconds(4.0f);
        }
        EXPECT_FALSE(GameManager::PauseGameBool);
        EXPECT_EQ(world().scenes.activeBuildIndex(), menuScene);
        // The menu case did not run StartLevel, so the checks below, which go through gm, the HUD
        // and the player, are for the level only.
        if (where == Where::Menu) continue;
        EXPECT_FALSE(PanelUp());
        EXPECT_FALSE(gm->resuming);
        EXPECT_FALSE(PlayerMotor::Instance->isRunning) << "an ended run stays ended";
        const char* panel = where == Where::AfterAWin ? "WinPanel/Panel" : "DeathPanel/Panel";
        EXPECT_TRUE(Object(panel)->activeSelf());
    }
}

TEST_F(FocusPauseTest, TheBackKeyPausesStopsACountAndLeavesThroughThePausePanel) {
    StartLevel();
    Back();
    EXPECT_TRUE(GameManager::PauseGameBool);
    StepSeconds(0.5f);
    EXPECT_TRUE(PanelUp());
    gm->ResumeGame();
    // 1.2 s is inside the second number, so the key meets a running count. That press only stops
    // it: scene 1 stays loaded, and leaving takes another press with the panel up.
    StepSeconds(1.2f);
    ASSERT_EQ(Count(), "2");
    Back();
    EXPECT_FALSE(gm->resuming);
    EXPECT_EQ(Count(), "");
    StepSeconds(0.5f);
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
    Back();
    EXPECT_EQ(world().scenes.activeBuildIndex(), 0) << "back on the pause panel leaves for the menu";
}

TEST_F(FocusPauseTest, TheBackKeyOnAResultPanelLeavesForTheMenu) {
    StartLevel();
    PlayerMotor::Instance->PlayerDie();
    gm->OnDeath();
    StepSeconds(1.0f);
    // This press replaces the level with the menu, so gm and timer are not read after it.
    Back();
    EXPECT_EQ(world().scenes.activeBuildIndex(), 0);
}

}  // namespace
}  // namespace droplet::test
