// The level run and the scene-surviving services: the win recorded in the
// progress store, the audio switches, the menu banner, the revive paid by a
// rewarded video and the loss count that brings an interstitial.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "menu/PlayerProgressManager.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerView.h"
#include "platform/app/AppFrame.h"
#include "platform/prefs/PlayerPrefs.h"
#include "run/GameManager.h"
#include "services/AdManager.h"
#include "support/TestServices.h"
#include "RunFixture.h"

namespace droplet::test {
namespace {

class GameManagerServicesTest : public RunFixture {
protected:
    // The services first, as the app makes them before any scene.
    void Services(AdFill adFill) {
        services.UseAds(adFill, 0.5f);
        services.MakeServices(world());
        progress = PlayerProgressManager::instance.Get();
        ads = AdManager::instance.Get();
        ASSERT_TRUE(progress && ads);
        TestServices::Frames(world(), 1);  // their start
        TestServices::Seconds(world(), 1.0f);  // the first ads have loaded (or failed)
    }
    // A new run of the level, as a restart builds it.
    void NewRun() {
        Scene& scene = world().CreateScene("level", 1);
        world().ActivateScene(scene);
        BuildLevel();
        TestServices::Frames(world(), 1);
    }
    // Runs into a wall until the run ends or the revive is offered.
    void Crash() {
        Wall(PlayerZ() + 2.0f);
        for (int i = 0; i < 300 && !gm->IsDead && !gm->revivePanelShown; ++i) TestServices::Frames(world(), 1);
        ASSERT_TRUE(gm->IsDead || gm->revivePanelShown);
    }
    // The revive panel's No.
    void Refuse() {
        GameManager::PauseGameBool = false;
        gm->OnDeath();
    }

    TestServices services;
    PlayerProgressManager* progress = nullptr;
    AdManager* ads = nullptr;
};

TEST_F(GameManagerServicesTest, AWinIsRecordedForTheLevelsNumberAndLogged) {
    Services(AdFill::NoFill);
    NewRun();
    gm->CurrentLevelCount = 4;
    PlayerPrefs::SetInt("Level4", 3);
    log().Clear();
    Collect(10);
    ASSERT_TRUE(gm->IsDead);
    EXPECT_EQ(progress->GetLevelsState(4), 1);
    EXPECT_EQ(std::count(log().Lines().begin(), log().Lines().end(), "1"), 1);
    EXPECT_EQ(ads->lossCount(), 0);  // a win is no loss
}

TEST_F(GameManagerServicesTest, TheLevelsSetUpDestroysTheMenusBanner) {
    Services(AdFill::Fill);
    ASSERT_EQ(AdScreen::Main().VisibleBanners().size(), 1u);
    std::shared_ptr<BannerView> banner = ads->bannerView;
    NewRun();
    EXPECT_TRUE(banner->IsDestroyed());
    EXPECT_EQ(ads->bannerView, nullptr);
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());
}

// Started straight into a level (`--scene 1`): the services and the level
// wake in the same frame, and the level's set-up, which runs before the ad
// manager's start, has already said it wants no banner.
TEST_F(GameManagerServicesTest, ALevelThatWakesWithTheServicesGetsNoBanner) {
    services.UseAds(AdFill::Fill, 0.5f);
    services.MakeServices(world());
    ads = AdManager::instance.Get();
    ASSERT_NE(ads, nullptr);
    NewRun();
    TestServices::Seconds(world(), 1.0f);
    EXPECT_EQ(ads->bannerView, nullptr);
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());
    ads->RequestBannerAD();  // the menu's request still brings one
    TestServices::Seconds(world(), 1.0f);
    EXPECT_EQ(AdScreen::Main().VisibleBanners().size(), 1u);
}

TEST_F(GameManagerServicesTest, TheAudioSwitchesMuteTheLevelAtItsSetUp) {
    struct Case {
        bool music, sound;
        bool audioActive;
        float musicVolume;
    };
    const Case cases[] = {{false, false, true, 1.0f}, {true, false, true, 0.0f}, {false, true, false, 1.0f},
                          {true, true, false, 1.0f}};
    Services(AdFill::NoFill);
    for (const Case& c : cases) {
        progress->musicDisabled = c.music;
        progress->soundDiasabled = c.sound;
        NewRun();
        const std::string label = std::string("music off ") + (c.music ? "yes" : "no") + ", sound off " +
                                  (c.sound ? "yes" : "no");
        EXPECT_EQ(audio->gameObject().activeSelf(), c.audioActive) << label;
        EXPECT_EQ(music->volume, c.musicVolume) << label;
    }
}

TEST_F(GameManagerServicesTest, ALoadedRewardedVideoOffersTheRevive) {
    Services(AdFill::Fill);
    ASSERT_TRUE(ads->CheckRewardVideoISloaded());
    NewRun();
    log().Clear();
    Crash();
    EXPECT_TRUE(gm->revivePanelShown);
    EXPECT_FALSE(gm->IsDead);
    EXPECT_TRUE(GameManager::PauseGameBool);
    EXPECT_EQ(log().Count("revive"), 1);
    EXPECT_EQ(ads->lossCount(), 0);
}

TEST_F(GameManagerServicesTest, WithoutAVideoTheDeathEndsTheRunAndCountsALoss) {
    Services(AdFill::NoFill);
    NewRun();
    Crash();
    EXPECT_TRUE(gm->IsDead);
    EXPECT_FALSE(gm->revivePanelShown);
    EXPECT_EQ(ads->lossCount(), 1);
}

TEST_F(GameManagerServicesTest, TheThirdLostRunShowsAnInterstitialThatSuspendsTheGameUntilClosed) {
    Services(AdFill::Fill);
    for (int run = 1; run <= 3; ++run) {
        NewRun();
        Crash();
        ASSERT_TRUE(gm->revivePanelShown) << "run " << run;  // the video pays for an offer every run
        Refuse();
        ASSERT_TRUE(gm->IsDead) << "run " << run;
        EXPECT_EQ(ads->lossCount(), run % 3) << "run " << run;
        EXPECT_EQ(AdScreen::Main().FullScreenUp(), run == 3) << "run " << run;
        if (run < 3) TestServices::Seconds(world(), 1.0f);
    }
    // The level stands still under the ad: its clock, its routines.
    const double gameTime = world().time.timeAsDouble();
    const int secondsLeft = timer->timeLeft;
    TestServices::Seconds(world(), 4.0f);
    EXPECT_TRUE(AppFrame::Suspended());
    EXPECT_EQ(world().time.timeAsDouble(), gameTime);
    EXPECT_EQ(timer->timeLeft, secondsLeft);
    EXPECT_TRUE(AdScreen::Main().Press(Vec2(AdScreen::CloseButtonRect()) + Vec2(5, 5)));
    const int loads = services.house->loadsStarted();
    TestServices::Frames(world(), 2);
    EXPECT_FALSE(AppFrame::Suspended());
    EXPECT_GT(world().time.timeAsDouble(), gameTime);
    EXPECT_EQ(services.house->loadsStarted(), loads + 1);  // the next interstitial
}

}  // namespace
}  // namespace droplet::test
