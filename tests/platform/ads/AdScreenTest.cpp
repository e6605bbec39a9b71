#include "platform/ads/AdScreen.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/core/Screen.h"

namespace droplet {
namespace {

class AdScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        HouseAdSettings settings;
        settings.fillRate = 1.0f;
        settings.latencySeconds = 0.0f;
        network = std::make_shared<HouseAdNetwork>(settings, AdClock::FrameClock);
        MobileAds::UseNetwork(network);
        screen.Reset();
        screen.SetTimings(AdScreen::Timings{3.0f, 5.0f});
        Screen::Set(1080, 1920, 440.0f);
    }
    void TearDown() override {
        MobileAds::UseNetwork(nullptr);
        screen.Reset();
        Screen::Set(1080, 1920, 440.0f);
    }
    template <class Ad>
    void Load(Ad& ad) {
        ad.LoadAd(AdRequest{});
        network->AdvanceFrameClock(0.0);
    }
    static Vec2 Centre(const Vec4& r) { return Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f); }

    std::shared_ptr<HouseAdNetwork> network;
    AdScreen& screen = AdScreen::Main();
};

TEST_F(AdScreenTest, AnInterstitialCanBeClosedAfterAFewSecondsOnItsCloseButtonOnly) {
    auto ad = InterstitialAd::Create("i");
    Load(*ad);
    ASSERT_TRUE(ad->Show());
    const Vec2 close = Centre(AdScreen::CloseButtonRect());
    screen.Advance(2.9f);
    EXPECT_FALSE(screen.CanClose());
    EXPECT_FALSE(screen.Press(close));
    EXPECT_EQ(screen.SecondsLeft(), 0);  // no countdown on an interstitial
    screen.Advance(0.1f);
    EXPECT_TRUE(screen.CanClose());
    EXPECT_FALSE(screen.Press(Vec2(540, 960)));  // the middle of the ad
    EXPECT_TRUE(screen.FullScreenUp());
    EXPECT_TRUE(screen.Press(close));
    EXPECT_FALSE(screen.FullScreenUp());
}

TEST_F(AdScreenTest, TheRewardedVideoCountsDownItsSecondsThenOffersTheClose) {
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    video.LoadAd(AdRequest{}, "r");
    network->AdvanceFrameClock(0.0);
    ASSERT_TRUE(video.Show());
    EXPECT_TRUE(screen.showsRewardedVideo());
    const int expected[] = {5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
    for (int step = 0; step <= 10; ++step) {
        EXPECT_EQ(screen.SecondsLeft(), expected[step]) << step * 0.5f << " s";
        EXPECT_EQ(screen.CanClose(), step == 10) << step * 0.5f << " s";
        screen.Advance(0.5f);
    }
    // Another full-screen ad waits its turn: nothing replaces the one up.
    auto ad = InterstitialAd::Create("i");
    Load(*ad);
    EXPECT_FALSE(ad->Show());
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_TRUE(screen.Press(Centre(AdScreen::CloseButtonRect())));
    EXPECT_TRUE(ad->Show());
}

TEST_F(AdScreenTest, BannersSitAtTheBottomCentreOrWhereTheyAreToldOnTheScreen) {
    // 440 dpi: 3 pixels a unit, so a standard banner is 960 x 150.
    auto bottom = BannerView::Create("b", STANDARD_BANNER, AdPosition::Bottom());
    EXPECT_EQ(AdScreen::BannerRect(*bottom), Vec4(60, 0, 960, 150));
    Screen::Set(1080, 1920, 440.0f, Vec4(0, 90, 1080, 1700));  // a home bar below the safe area
    EXPECT_EQ(AdScreen::BannerRect(*bottom), Vec4(60, 90, 960, 150));
    Screen::Set(1080, 1920, 440.0f);
    auto placed = BannerView::Create("b", STANDARD_BANNER, AdPosition::At(10, 100));
    EXPECT_EQ(AdScreen::BannerRect(*placed), Vec4(30, 1920 - 300 - 150, 960, 150));
    auto off = BannerView::Create("b", STANDARD_BANNER, AdPosition::At(200, 1000));
    EXPECT_EQ(AdScreen::BannerRect(*off), Vec4(60, 0, 960, 150));  // moved back onto the screen

    // Only shown and loaded banners are on the screen, each Opening once.
    Load(*bottom);
    EXPECT_TRUE(screen.VisibleBanners().empty());
    bottom->Show();
    ASSERT_EQ(screen.VisibleBanners().size(), 1u);
    EXPECT_FALSE(bottom->openingRaised);
    screen.Advance(0.0f);
    screen.Advance(0.0f);
    EXPECT_TRUE(bottom->openingRaised);
    placed->Show();  // not loaded
    EXPECT_EQ(screen.VisibleBanners().size(), 1u);
    network->AdvanceFrameClock(0.0);  // the network lets go once its Opening is raised
    bottom.reset();  // dropped without Destroy: gone from the screen too
    EXPECT_TRUE(screen.VisibleBanners().empty());
}

}  // namespace
}  // namespace droplet
