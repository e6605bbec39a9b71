/*
 * Drives the ad manager through its public calls and checks the outcome on the ad screen, in the
 * log and in the network's count of started loads. Start chooses whether loads fill, creates the
 * services and runs the frame in which the manager begins its first three loads; Settle then steps
 * past the latency so that those loads end. Ad events take effect in the manager's frame step, so
 * tests that close an ad run frames before they count loads. The cases cover banner placement and
 * lifetime, the loss count that brings up an interstitial, reloading after each close, and a
 * second manager in a loaded scene.
 */
#include "services/AdManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/core/Screen.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "support/HeadlessWorld.h"
#include "support/TestServices.h"

namespace droplet::test {
namespace {

// Long enough that the one frame run by Start ends with the loads still pending, so tests can look
// at both the loading and the loaded state.
constexpr float LATENCY = 0.5f;

// The ad manager on the services object the app makes, over the house
// network on the frame clock: every load fills (or fails) LATENCY seconds
// of frames after it starts.
class AdManagerTest : public HeadlessWorld {
protected:
    // The network is chosen before the services are made, because the manager's start already
    // loads from it. The manager is then taken from its static instance.
    void Start(AdFill fill) {
        services.UseAds(fill, LATENCY);
        services.MakeServices(world());
        ads = AdManager::instance.Get();
        ASSERT_NE(ads, nullptr);
        TestServices::Frames(world(), 1);  // its start: the first loads
    }
    // Past the latency: the loads started so far have ended.
    void Settle() { TestServices::Seconds(world(), LATENCY + 0.1f); }
    // Counts loads begun, whether they fill, fail or are still pending, which makes a needless
    // retry visible.
    int Loads() const { return services.house->loadsStarted(); }

    TestServices services;
    AdManager* ads = nullptr;
};

TEST_F(AdManagerTest, StartPreloadsAnInterstitialTheRewardedVideoAndABanner) {
    Start(AdFill::Fill);
    EXPECT_EQ(Loads(), 3);
    EXPECT_FALSE(ads->CheckRewardVideoISloaded());
    ASSERT_NE(ads->bannerView, nullptr);
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());  // still loading
    Settle();
    EXPECT_TRUE(ads->CheckRewardVideoISloaded());
    ASSERT_EQ(AdScreen::Main().VisibleBanners().size(), 1u);
    EXPECT_EQ(AdScreen::Main().VisibleBanners()[0], ads->bannerView);
    EXPECT_EQ(log().Count("Banner Loaded Succ"), 1);
    EXPECT_EQ(log().Count("Banner AD Opened succ"), 1);
    EXPECT_EQ(log().Count("Failed To"), 0);
}

TEST_F(AdManagerTest, WithoutFillOnlyTheBannerAndTheInterstitialLogTheirFailure) {
    Start(AdFill::NoFill);
    Settle();
    EXPECT_FALSE(ads->CheckRewardVideoISloaded());
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());
    EXPECT_EQ(log().Count("Failed To get Banner"), 1);
    EXPECT_EQ(log().Count("Failed To get Video"), 1);
    // No retry of either.
    TestServices::Seconds(world(), 3.0f);
    // Three seconds are six latencies, enough for a retry to show up as a fourth load.
    EXPECT_EQ(Loads(), 3);
    // Two lines in all: the rewarded video failed as well, but without a message.
    EXPECT_EQ(log().Lines().size(), 2u);
}

TEST_F(AdManagerTest, TheDensityFactorRoundsDpiOver160HalvesToEven) {
    struct Case {
        float dpi;
        int factor;
    };
    // 400 / 160 = 2.5 goes to 2 and 560 / 160 = 3.5 to 4, the even neighbours. 80 / 160 = 0.5 goes
    // to 0, while 81 dpi lies just above the half and gives 1.
    const Case cases[] = {{480, 3}, {400, 2}, {560, 4}, {440, 3}, {320, 2}, {240, 2},
                          {160, 1}, {120, 1}, {81, 1},  {80, 0},  {79, 0}};
    for (const Case& c : cases) {
        // The two conversions take no dpi argument; they read it from the screen, so it is set
        // before each case.
        Screen::Set(1080, 1920, c.dpi);
        EXPECT_EQ(AdScreen::DensityFactor(c.dpi), c.factor) << c.dpi << " dpi";
        EXPECT_EQ(AdManager::BannerSizeToPixels(320), 320 * c.factor) << c.dpi << " dpi";
        // With a factor of 0 there is nothing to divide by, and the conversion must answer 0.
        EXPECT_EQ(AdManager::PixelsToBannerSize(1080), c.factor ? 1080 / c.factor : 0) << c.dpi << " dpi";
    }
    Screen::Set(1080, 1920, 480);
    EXPECT_EQ(AdManager::PixelsToBannerSize(-7), -2);  // truncates toward zero
}

TEST_F(AdManagerTest, TheBannerCentresOnTheNativeWidthWhenTheScreenIsNotTheWholeDisplay) {
    Start(AdFill::Fill);
    // 1080 native pixels at 480 dpi: x = round(0.5 * ((1080 - 960) / 3)) = 20.
    Screen::Set(1080, 1700, 480);
    Screen::SetNativeSize(Vec2(1080, 1920));
    // The position is worked out when the banner is requested, so each screen change here is
    // followed by a new request.
    ads->RequestBannerAD();
    AdPosition at = ads->bannerView->position();
    EXPECT_FALSE(at.bottom);
    EXPECT_EQ(at.x, 20);
    // In units of 3 pixels: 1700 / 3 = 566 whole units, less the banner's height of 50, gives 516.
    EXPECT_EQ(at.y, 1700 / 3 - 50);  // its bottom on the bottom of the game's screen
    Settle();
    // 20 units are 60 pixels; the top at 516 units from the top leaves 2
    // pixels below it (1700 is not a whole number of units).
    EXPECT_EQ(AdScreen::BannerRect(*ads->bannerView), Vec4(60, 2, 960, 150));

    // The whole display: the bottom position.
    Screen::Set(1080, 1920, 480);
    ads->RequestBannerAD();
    EXPECT_TRUE(ads->bannerView->position().bottom);
    // Below 80 dpi there are no units to place it by: the bottom too.
    Screen::Set(1080, 1700, 60);
    // 60 / 160 = 0.375 rounds to a factor of 0.
    ads->RequestBannerAD();
    EXPECT_TRUE(ads->bannerView->position().bottom);
}

TEST_F(AdManagerTest, TwoBannerRequestsInARowLeaveOneBanner) {
    Start(AdFill::Fill);
    Settle();
    // Holding a reference keeps the old banner alive, so it can still be asked whether it was
    // destroyed after the manager has dropped it.
    std::shared_ptr<BannerView> first = ads->bannerView;
    ads->RequestBannerAD();
    // Comes while the previous request is still loading. That banner must not appear later beside
    // the newest one.
    ads->RequestBannerAD();
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_NE(ads->bannerView, first);
    Settle();
    ASSERT_EQ(AdScreen::Main().VisibleBanners().size(), 1u);
    EXPECT_EQ(AdScreen::Main().VisibleBanners()[0], ads->bannerView);
}

TEST_F(AdManagerTest, HideShowAndDestroyActOnTheBannerAndDestroyTwiceIsHarmless) {
    Start(AdFill::Fill);
    Settle();
    ads->HideBanner();
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());
    ads->ShowBanner();
    EXPECT_EQ(AdScreen::Main().VisibleBanners().size(), 1u);
    ads->DestroyBannerAD();
    EXPECT_EQ(ads->bannerView, nullptr);
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());
    // From here on there is no banner, and each of the three calls has to cope with a null
    // bannerView.
    ads->DestroyBannerAD();
    ads->HideBanner();
    ads->ShowBanner();
    EXPECT_EQ(ads->bannerView, nullptr);
}

TEST_F(AdManagerTest, DisablingTheManagerDestroysItsBanner) {
    Start(AdFill::Fill);
    Settle();
    std::shared_ptr<BannerView> banner = ads->bannerView;
    ads->SetEnabled(false);
    EXPECT_TRUE(banner->IsDestroyed());
    EXPECT_EQ(ads->bannerView, nullptr);
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());
}

// lossesToDisplayAD, then for deaths 1..7 whether that death puts an
// interstitial up.
struct LossCase {
    int losses;
    std::vector<bool> shows;
};

// Runs the same sequence of deaths for each row of the table, on the fixture's manager and
// network.
class AdManagerLossTest : public AdManagerTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(AdManagerLossTest, AnInterstitialComesOnceTheLossCountExceedsTheSetting) {
    Start(AdFill::Fill);
    // Set before the first death is counted, so the whole sequence runs under this row's setting.
    ads->lossesToDisplayAD = GetParam().losses;
    Settle();
    for (size_t death = 0; death < GetParam().shows.size(); ++death) {
        // The log is emptied for each death, so the message count speaks for this one alone.
        log().Clear();
        ads->CheckToPLayAD();
        const bool shown = AdScreen::Main().FullScreenUp();
        EXPECT_EQ(shown, GetParam().shows[death]) << "death " << death + 1;
        EXPECT_EQ(log().Count("PLay Video"), shown ? 1 : 0) << "death " << death + 1;
        if (shown) {
            // Showing starts the count again. With a setting of 2, deaths 1 and 2 only reach it,
            // death 3 exceeds it and shows, and the next ad comes at death 6.
            EXPECT_EQ(ads->lossCount(), 0);
            // An ad left open would make FullScreenUp true for the following death too. Settling
            // afterwards lets the replacement load, which a setting of 0 needs at the very next
            // death.
            AdScreen::Main().Close();
            Settle();  // the next one is loaded
        }
    }
}

// The generator names the rows After2, After0 and After1. Test names must be unique, so a further
// row needs a different loss setting or another naming.
INSTANTIATE_TEST_SUITE_P(Table, AdManagerLossTest,
                         ::testing::Values(LossCase{2, {false, false, true, false, false, true, false}},
                                           LossCase{0, {true, true, true}},
                                           LossCase{1, {false, true, false, true}}),
                         [](const auto& tested) { return "After" + std::to_string(tested.param.losses); });

TEST_F(AdManagerTest, ADueInterstitialThatIsNotLoadedLogsReloadsAndResetsTheCount) {
    Start(AdFill::NoFill);
    Settle();
    // Taken after the first loads have failed, so the difference below is the reload alone.
    const int before = Loads();
    ads->CheckToPLayAD();
    ads->CheckToPLayAD();
    EXPECT_EQ(log().Count("no availble Video"), 0);
    // The third death exceeds the setting. There is no ad to show, so a load starts instead, and
    // the count still returns to 0 rather than asking again at the next death.
    ads->CheckToPLayAD();
    EXPECT_EQ(log().Count("no availble Video"), 1);
    EXPECT_EQ(log().Count("PLay Video"), 0);
    EXPECT_FALSE(AdScreen::Main().FullScreenUp());
    EXPECT_EQ(Loads(), before + 1);
    EXPECT_EQ(ads->lossCount(), 0);
}

TEST_F(AdManagerTest, EachClosedFullScreenAdStartsExactlyOneNewLoad) {
    Start(AdFill::Fill);
    Settle();
    for (int round = 0; round < 4; ++round) {
        // The rewarded video: shown, closed, preloaded again.
        ASSERT_TRUE(ads->CheckRewardVideoISloaded()) << round;
        int before = Loads();
        ads->ShowRewardAD();
        ASSERT_TRUE(AdScreen::Main().showsRewardedVideo());
        EXPECT_FALSE(ads->CheckRewardVideoISloaded());
        AdScreen::Main().Close();
        // Close only queues the event. The load must not start inside the call but in a later
        // frame step.
        EXPECT_EQ(Loads(), before);  // handed to the next frame step
        TestServices::Frames(world(), 2);
        EXPECT_EQ(Loads(), before + 1) << round;
        // Fills the replacement, so the next round again finds a loaded rewarded video.
        Settle();

        // The interstitial: the same.
        before = Loads();
        ads->ShowVideoAD();
        ASSERT_TRUE(AdScreen::Main().FullScreenUp());
        AdScreen::Main().Close();
        TestServices::Frames(world(), 2);
        EXPECT_EQ(Loads(), before + 1) << round;
        Settle();
    }
    TestServices::Seconds(world(), 2.0f);
    // Three loads at the start and two for each of the four rounds make 11; the two extra seconds
    // would reveal a late duplicate.
    EXPECT_EQ(Loads(), 3 + 8);
}

TEST_F(AdManagerTest, AskingForAnUnloadedRewardedVideoLoadsOneAndShowsNothing) {
    Start(AdFill::Fill);
    EXPECT_FALSE(ads->CheckRewardVideoISloaded());
    // The load from the start is still pending here, so the request below adds a second one beside
    // it.
    const int before = Loads();
    log().Clear();
    ads->ShowRewardAD();
    EXPECT_FALSE(AdScreen::Main().FullScreenUp());
    EXPECT_EQ(Loads(), before + 1);
    EXPECT_TRUE(log().Lines().empty());
    Settle();
    EXPECT_TRUE(ads->CheckRewardVideoISloaded());
}

TEST_F(AdManagerTest, ASecondManagerInALoadedSceneDestroysItselfAndTheCountGoesOn) {
    Start(AdFill::Fill);
    // One counted death marks the original manager: a fresh one would report a count of 0 at the
    // end.
    ads->CheckToPLayAD();
    Scene& scene = world().CreateScene("copy", 5);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "copy.json",
                                      R"({"objects": [{"name": "Ads", "components": [{"type": "AdManager"}]}]})",
                                      errors));
    // Activating the scene wakes the copy while the first manager holds the instance; the frames
    // after it let the copy's object disappear.
    world().ActivateScene(scene);
    TestServices::Frames(world(), 2);
    EXPECT_EQ(AdManager::instance.Get(), ads);
    EXPECT_EQ(world().Find("Ads"), nullptr);
    EXPECT_EQ(ads->lossCount(), 1);
    EXPECT_EQ(Loads(), 3);  // the copy never started
    // The copy going away must not take the surviving manager's banner with it.
    ASSERT_NE(ads->bannerView, nullptr);
    EXPECT_FALSE(ads->bannerView->IsDestroyed());
}

}  // namespace
}  // namespace droplet::test
