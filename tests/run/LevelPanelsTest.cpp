// The shipped level 1 with its panels (the prefabs of assets/prefabs/ui)
// and the scene-surviving services: the revive offer's countdown and its
// answers, the win panel, the pause banner, the progress store's record
// of a win and its audio switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/DriverPath.h"
#include "menu/MainMenuButtons.h"
#include "menu/PlayerProgressManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "run/RevivePanelScript.h"
#include "run/Timer.h"
#include "run/WinPanelScript.h"
#include "platform/ads/BannerView.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "support/TestServices.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

// Runs the shipped scenes with the services made once before the first load, as in the app. The
// scene's own objects are replaced by a load while the services stay, so a test that loads again
// must fetch the game manager anew. Panels and buttons are reached by their path under the HUD
// object.
class LevelPanelsTest : public HeadlessWorld {
protected:
    // The app's services (no ad fills) before the level.
    void SetUp() override {
        // The flag is static and outlives the world, so it is cleared at both ends of a test; a
        // leftover pause would swallow the first death.
        GameManager::PauseGameBool = false;
        services.UseAds(AdFill::NoFill);
        services.MakeServices(world());
    }
    void TearDown() override {
        GameManager::PauseGameBool = false;
        // The managers live in the world, so the world is emptied before the services behind them
        // are stopped.
        ResetWorld();
        services.Stop();
    }

    void StartLevel(int buildIndex = 1) {
        ASSERT_TRUE(LoadScene(buildIndex));
        gm = GameManager::Instance.Get();
        ASSERT_NE(gm, nullptr);
        StepFrames(2);
    }

    GameObject* Object(const std::string& path) {
        GameObject* hud = world().Find("HUD");
        // Gives null when either the HUD or the path is missing, so a renamed object shows up as a
        // failed check.
        Transform* t = hud ? hud->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    Button* ButtonAt(const std::string& path) {
        GameObject* o = Object(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }
    std::string TextAt(const std::string& path) {
        GameObject* o = Object(path);
        // A missing label gives a text that names its path, so a failed comparison says what was
        // not found.
        return o && o->GetComponent<Text>() ? o->GetComponent<Text>()->text : "<no label at " + path + ">";
    }

    // Run-time state read the way the driver reads it.
    nlohmann::json Read(const std::string& path) {
        DriverPath p;
        std::string error;
        EXPECT_TRUE(p.Resolve(world(), path, false, error)) << error;
        return p.Read();
    }
    // Tests compare this with a reading taken earlier instead of expecting a fixed number.
    int Losses() { return Read("Type:AdManager.currentlossCount").get<int>(); }

    // A death that the offer answers, as OnDeath makes it when a rewarded
    // video is loaded: the player lies dead and the panel comes up.
    RevivePanelScript* Offer() {
        // With no ad fills OnDeath would end the run instead of making an offer, so the two steps
        // of an offer are called directly. The death itself has not been reported to the game
        // manager yet, and no loss is counted.
        PlayerMotor::Instance->PlayerDie();
        gm->ShowRevivePanel();
        EXPECT_TRUE(gm->revivePanelShown);
        GameObject* panel = gm->revivePanelGO.Get();
        EXPECT_NE(panel, nullptr);
        return panel ? panel->GetComponent<RevivePanelScript>() : nullptr;
    }

    GameManager* gm = nullptr;
    TestServices services;
};

TEST_F(LevelPanelsTest, ADeathWithoutAVideoEndsTheRunWithTheDeathPanelAndCountsTheLoss) {
    StartLevel();
    ASSERT_NE(AdManager::instance.Get(), nullptr) << "the app made the services";
    ASSERT_FALSE(AdManager::instance->CheckRewardVideoISloaded());
    const int before = Losses();
    gm->OnDeath();
    EXPECT_TRUE(gm->IsDead);
    // The one revive of the run is still unused, because the death went straight to its end.
    EXPECT_TRUE(gm->canRevive) << "no offer was made";
    EXPECT_FALSE(gm->revivePanelGO->activeSelf());
    EXPECT_EQ(Losses(), before + 1);
    StepSeconds(1.0f);
    EXPECT_TRUE(Object("DeathPanel/Panel")->activeSelf());
    EXPECT_EQ(TextAt("DeathPanel/Panel/Score"), "0");
}

TEST_F(LevelPanelsTest, LeftAloneTheOfferRunsTenSecondsDownOnTheBarAndTheLabelThenEndsTheRun) {
    StartLevel();
    RevivePanelScript* offer = Offer();
    ASSERT_NE(offer, nullptr);
    Slider* bar = offer->TimerSlider.Get();
    Text* label = offer->timerText.Get();
    ASSERT_TRUE(bar && label);
    const int before = Losses();
    const int secondsLeft = gm->timerScript->timeLeft;

    std::vector<std::string> labels;
    std::vector<float> bars;
    // The limit lies above the 600 frames the offer lasts, so an offer that never expires fails
    // the check after the loop instead of hanging the test. The frame that ends the run is not
    // recorded.
    for (int frame = 0; frame < 700 && !gm->IsDead; ++frame) {
        StepFrames(1);
        if (gm->IsDead) break;
        labels.push_back(label->text);
        bars.push_back(bar->value);
    }
    ASSERT_TRUE(gm->IsDead) << "the offer expires";
    // Ten seconds at 60 frames a second, then the expiry in the next frame.
    EXPECT_NEAR(static_cast<float>(labels.size()), 600.0f, 1.0f);
    // The first recorded frame still shows the full ten seconds, so entry i lies i sixtieths of a
    // second later: entry 300 has 5 s left and half the bar. The label rounds to the nearest
    // second, so entry 29, with about 9.52 s left, still reads 10.
    EXPECT_EQ(labels.front(), "10");
    EXPECT_FLOAT_EQ(bars.front(), 1.0f);
    EXPECT_EQ(labels[29], "10") << "10 for the first half second";
    EXPECT_EQ(labels[30], "9");
    EXPECT_EQ(labels[299], "5");
    EXPECT_NEAR(bars[300], 0.5f, 0.002f);
    EXPECT_EQ(labels.back(), "0");
    EXPECT_EQ(labels[labels.size() - 30], "0") << "0 for the last half second";
    // One frame is 1/600 of the bar, about 0.0017, so at most the last frame's worth may remain.
    EXPECT_LT(bars.back(), 0.002f);
    for (size_t i = 1; i < bars.size(); ++i) ASSERT_LE(bars[i], bars[i - 1]) << "frame " << i;

    // Refused: the pause is over, the death is reported again and is final.
    EXPECT_TRUE(offer->lost);
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_EQ(Losses(), before + 1);
    // The offer holds the pause flag, which also stops the level's countdown for those ten
    // seconds.
    EXPECT_EQ(gm->timerScript->timeLeft, secondsLeft) << "the clock stood still through the offer";
    StepSeconds(1.0f);
    EXPECT_TRUE(Object("DeathPanel/Panel")->activeSelf());
    EXPECT_FALSE(Object("RevivePanel/Panel")->activeSelf()) << "the offer animated out";
    EXPECT_FALSE(Object("RevivePanel/Dim")->activeSelf());
}

TEST_F(LevelPanelsTest, YesInTheLastFrameRevivesAndTheExpiryAfterItDoesNothing) {
    StartLevel();
    RevivePanelScript* offer = Offer();
    ASSERT_NE(offer, nullptr);
    const int before = Losses();
    while (offer->TimeToLoss > 0.0f) StepFrames(1);
    // Reaching zero does not end the run in that same frame; the next frame does. Yes is clicked
    // in the gap between the two.
    ASSERT_FALSE(gm->IsDead);
    EXPECT_EQ(offer->timerText->text, "0");

    // The click lands before the frame step that would let the offer expire.
    Button* yes = ButtonAt("RevivePanel/Panel/Yes");
    ASSERT_NE(yes, nullptr);
    yes->Click();
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_FALSE(gm->revivePanelShown);
    EXPECT_TRUE(PlayerMotor::Instance->isRunning);
    EXPECT_FALSE(gm->revivePanelGO->activeSelf()) << "the panel goes at once";

    // Many frames go by with the offer's time used up, so an expiry that ignored the answer would
    // end the run here.
    StepSeconds(0.5f);
    EXPECT_FALSE(gm->IsDead) << "the expiry after the answer does nothing";
    EXPECT_EQ(Losses(), before);
    EXPECT_TRUE(PlayerMotor::Instance->isRunning);
    // A second answer changes nothing either.
    offer->NoButton();
    EXPECT_FALSE(gm->IsDead);
    EXPECT_EQ(Losses(), before);
}

TEST_F(LevelPanelsTest, NoClearsThePauseAndTheDeathIsFinal) {
    StartLevel();
    RevivePanelScript* offer = Offer();
    ASSERT_NE(offer, nullptr);
    StepSeconds(2.0f);
    // Two of the ten seconds are gone.
    EXPECT_EQ(offer->timerText->text, "8");
    const int before = Losses();
    Button* no = ButtonAt("RevivePanel/Panel/No");
    ASSERT_NE(no, nullptr);
    no->Click();
    EXPECT_FALSE(GameManager::PauseGameBool);
    EXPECT_TRUE(gm->IsDead);
    EXPECT_EQ(Losses(), before + 1);
    // After No the panel is told to animate out and its parts are off a second later, unlike Yes,
    // which deactivates the whole panel at once.
    EXPECT_FALSE(offer->revivePanelAnimator->GetBool("enable"));
    StepSeconds(1.0f);
    EXPECT_TRUE(Object("DeathPanel/Panel")->activeSelf());
    EXPECT_FALSE(Object("RevivePanel/Panel")->activeSelf());
}

TEST_F(LevelPanelsTest, AWinIsStoredForTheLevelAndNextLoadsTheFollowingLevel) {
    StartLevel();
    ASSERT_NE(PlayerProgressManager::instance.Get(), nullptr);
    // Level 1's record has the number 0 and reads 0 until a win turns it into 1.
    EXPECT_EQ(PlayerProgressManager::instance->GetLevelsState(0), 0);
    for (int i = 0; i < gm->ballsCollectedToWin; ++i) gm->GetCoin();
    ASSERT_TRUE(gm->IsDead);
    EXPECT_EQ(PlayerProgressManager::instance->GetLevelsState(gm->CurrentLevelCount), 1);
    const auto& lines = log().Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1"), lines.end()) << "the stored record is logged";
    // The panel waits one second and then counts for 100 frames, about 2.7 s in all, so after
    // three seconds the score is final.
    StepSeconds(3.0f);
    EXPECT_TRUE(Object("WinPanel/Panel")->activeSelf());
    // Each ball gives 5 points and each second left gives one.
    EXPECT_EQ(TextAt("WinPanel/Panel/Score"), std::to_string(5 * gm->ballsCollectedToWin + gm->timerScript->timeLeft));

    ButtonAt("WinPanel/Panel/Next")->Click();
    StepFrames(2);
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    // gm still points to the finished level's manager, so the new one is read through Instance.
    EXPECT_EQ(GameManager::Instance->currentScenBuildIndex, 2) << "level 2 follows level 1";
}

// The build index that the menu's last level button loads: the last level,
// whichever scenes follow it in the build.
int LastLevelOfTheMenu(World& world) {
    // Any gap on the way, from a missing menu to an empty last section, gives -1, which the
    // caller's check for an index above 1 rejects.
    const MainMenuButtons* menu = world.FindObjectOfType<MainMenuButtons>();
    if (!menu || menu->levelsSections.empty() || menu->levelsSections.back().levelsButtons.empty()) return -1;
    const Button* last = menu->levelsSections.back().levelsButtons.back().Get();
    // The two branches yield a temporary list that lives as long as the loop, so a null button
    // simply means no bindings. The first LoadLevel binding with a whole number as its argument
    // gives the index.
    for (const Binding& b : last ? last->onClick : std::vector<Binding>{})
        if (b.operation == "LoadLevel" && b.argument.is_number_integer()) return b.argument.get<int>();
    return -1;
}

TEST_F(LevelPanelsTest, NextOnTheLastLevelDoesNothing) {
    // Scene 0 is the menu, loaded first because the index has to be read from its buttons before
    // the level replaces it.
    ASSERT_TRUE(LoadScene(0));
    const int last = LastLevelOfTheMenu(world());
    ASSERT_GT(last, 1);
    StartLevel(last);
    for (int i = 0; i < gm->ballsCollectedToWin; ++i) gm->GetCoin();
    ASSERT_TRUE(gm->IsDead);
    EXPECT_EQ(PlayerProgressManager::instance->GetLevelsState(gm->CurrentLevelCount), 1);
    StepSeconds(3.0f);
    ASSERT_TRUE(Object("WinPanel/Panel")->activeSelf());
    Ref<GameManager> before = gm;
    ButtonAt("WinPanel/Panel/Next")->Click();
    StepFrames(2);
    EXPECT_EQ(GameManager::Instance.Get(), before.Get()) << "no scene was loaded";
    EXPECT_TRUE(Object("WinPanel/Panel")->activeSelf());
}

TEST_F(LevelPanelsTest, TheWinPanelCountsAScoreUpToItsEnd) {
    StartLevel();
    auto* panel = Object("WinPanel")->GetComponent<WinPanelScript>();
    ASSERT_NE(panel, nullptr);
    // Called without a win, so the count depends only on the score passed in and not on balls or
    // seconds.
    panel->ShowScoreResults(57.0f);
    EXPECT_EQ(panel->scoreText->text, "0");
    StepSeconds(1.0f);
    // After the one-second wait the score grows by one step a frame, so the 100th step shows the
    // full 57.
    StepFrames(100);
    EXPECT_EQ(panel->scoreText->text, "57");
}

TEST_F(LevelPanelsTest, PauseShowsABannerAndTheLevelTookTheMenusAway) {
    StartLevel();
    AdManager* ads = AdManager::instance.Get();
    ASSERT_NE(ads, nullptr);
    // The ad manager asked for a banner at its start; the level's set-up
    // ran before that start, so ask again as the menu would, and load again.
    ads->RequestBannerAD();
    ASSERT_TRUE(LoadScene(1));
    gm = GameManager::Instance.Get();
    // Checked before any frame is stepped: the banner must already be gone through the level's
    // set-up.
    EXPECT_FALSE(ads->bannerView) << "a level starts without the menu's banner";
    StepFrames(2);

    gm->PauseGame();
    ASSERT_TRUE(ads->bannerView);
    // No ad fills in this test, so this is the banner's shown or hidden state and says nothing
    // about a loaded ad.
    EXPECT_TRUE(ads->bannerView->visible());
    StepSeconds(0.5f);
    EXPECT_TRUE(Object("PausePanel/Panel")->activeSelf());
    ButtonAt("PausePanel/Panel/Resume")->Click();
    ASSERT_TRUE(ads->bannerView);
    EXPECT_FALSE(ads->bannerView->visible()) << "the banner goes as the resume's count begins";
    // The click only starts the count, and the game stays paused until it has run out, within the
    // 3.1 s stepped next.
    EXPECT_TRUE(GameManager::PauseGameBool);
    StepSeconds(3.1f);
    EXPECT_FALSE(GameManager::PauseGameBool);
}

TEST_F(LevelPanelsTest, TheAudioSwitchesOfTheProgressStoreApplyAtLevelStart) {
    StartLevel();
    PlayerProgressManager* progress = PlayerProgressManager::instance.Get();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(AudioManager::instance->gameObject().activeSelf());

    // A switch takes effect when a level is set up, so each change is followed by a new load.
    progress->musicDisabled = true;
    ASSERT_TRUE(LoadScene(1));
    // The audio manager belongs to the level and is read again after the load, while the progress
    // pointer stays good because the store survives it.
    ASSERT_NE(AudioManager::instance.Get(), nullptr);
    EXPECT_TRUE(AudioManager::instance->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(AudioManager::instance->musicSource->volume, 0.0f) << "music off mutes the music";

    progress->soundDiasabled = true;
    ASSERT_TRUE(LoadScene(1));
    // Music is still off from the step before. Sound off goes further than a zero volume: it
    // deactivates the whole audio object, music source included.
    EXPECT_FALSE(AudioManager::instance->gameObject().activeSelf()) << "sound off silences the level";
    EXPECT_EQ(PlayerProgressManager::instance.Get(), progress) << "one store across the loads";
}

}  // namespace
}  // namespace droplet::test
