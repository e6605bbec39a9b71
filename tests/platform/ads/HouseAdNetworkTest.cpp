/*
 * Runs the house ad network through the public ad types and checks when a load ends, whether it
 * fills, which promotion it carries and on which thread the handlers run. Use installs a network
 * through the static MobileAds, and the ads created afterwards load from it. Most tests move time
 * themselves with AdvanceFrameClock; the last one waits on the real clock. Events arrive on a
 * worker thread, so they are collected under a mutex or in atomics.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardBasedVideoAd.h"

namespace droplet {
namespace {

// What reached an ad's handlers, and on which thread.
struct Heard {
    // Guards both lists, which the worker fills while the test thread may be reading.
    std::mutex mutex;
    std::vector<AdEvent> events;
    // Runs parallel to events: the entry at an index is the thread that raised the event at that
    // index.
    std::vector<std::thread::id> threads;

    // The handlers hold a pointer to this object, so it must stay alive for as long as the ad can
    // still raise events.
    void Listen(AdObject& ad) {
        for (AdEvent e : {AdEvent::FailedToLoad, AdEvent::Loaded, AdEvent::Opening, AdEvent::Closed})
            ad.On(e, [this, e] {
                std::lock_guard<std::mutex> lock(mutex);
                events.push_back(e);
                threads.push_back(std::this_thread::get_id());
            });
    }
    // Returns a copy, so the caller can compare or walk it without holding the lock.
    std::vector<AdEvent> Events() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

class HouseAdNetworkTest : public ::testing::Test {
protected:
    // The network and the ad screen are shared by the whole process; an ad left up would make the
    // next test's Show fail.
    void TearDown() override {
        MobileAds::UseNetwork(nullptr);
        AdScreen::Main().Reset();
    }
    // Each call replaces the network installed before it. The caller keeps the returned pointer to
    // move the frame clock.
    std::shared_ptr<HouseAdNetwork> Use(float fillRate, float latency, AdClock clock = AdClock::FrameClock,
                                        uint32_t seed = 1) {
        HouseAdSettings settings;
        settings.fillRate = fillRate;
        settings.latencySeconds = latency;
        settings.seed = seed;
        auto network = std::make_shared<HouseAdNetwork>(settings, clock);
        MobileAds::UseNetwork(network);
        return network;
    }
};

TEST_F(HouseAdNetworkTest, OnTheFrameClockALoadEndsWhenItsLatencyHasPassedOnAWorkerThread) {
    auto network = Use(1.0f, 0.5f);
    auto ad = InterstitialAd::Create("house/interstitial");
    Heard heard;
    heard.Listen(*ad);
    ad->LoadAd(AdRequest{});
    network->AdvanceFrameClock(0.25);
    // 0.25 + 0.2 = 0.45 is still short of the 0.5 latency. The 0.05 that follows reaches it
    // exactly, which is enough.
    network->AdvanceFrameClock(0.2);
    EXPECT_TRUE(heard.Events().empty());
    EXPECT_FALSE(ad->IsLoaded());
    network->AdvanceFrameClock(0.05);
    // AdvanceFrameClock returns once what is due has been raised.
    ASSERT_EQ(heard.Events(), std::vector<AdEvent>{AdEvent::Loaded});
    EXPECT_TRUE(ad->IsLoaded());
    // Read without the lock: Events() above took the same mutex after the worker's push, so the
    // entry is complete.
    EXPECT_NE(heard.threads[0], std::this_thread::get_id());
}

TEST_F(HouseAdNetworkTest, AShowRaisesOpeningAndTheCloseClosedAndTheAdMustBeLoadedAgain) {
    auto network = Use(1.0f, 0.0f);
    auto ad = InterstitialAd::Create("i");
    Heard heard;
    heard.Listen(*ad);
    EXPECT_FALSE(ad->Show());  // nothing loaded
    ad->LoadAd(AdRequest{});
    network->AdvanceFrameClock(0.0);
    ASSERT_TRUE(ad->Show());
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(AdScreen::Main().fullScreenAd(), ad.get());
    EXPECT_FALSE(ad->Show());  // one load, one show
    // A step of 0 moves no time but waits for the events already due, so Opening is recorded
    // before the close.
    network->AdvanceFrameClock(0.0);
    AdScreen::Main().Close();
    network->AdvanceFrameClock(0.0);
    // Show was called three times but appears once: a refused Show raises nothing.
    EXPECT_EQ(heard.Events(), (std::vector<AdEvent>{AdEvent::Loaded, AdEvent::Opening, AdEvent::Closed}));
    EXPECT_FALSE(AdScreen::Main().FullScreenUp());
}

TEST_F(HouseAdNetworkTest, TheFillRateDecidesLoadsTheSameWayForTheSameSeed) {
    // A new network for each run restarts its random sequence from the seed, so the runs can be
    // compared load by load.
    auto outcomes = [this](uint32_t seed) {
        auto network = Use(0.3f, 0.0f, AdClock::FrameClock, seed);
        std::vector<bool> filled;
        for (int i = 0; i < 400; ++i) {
            auto ad = InterstitialAd::Create("i");
            ad->LoadAd(AdRequest{});
            network->AdvanceFrameClock(0.0);
            filled.push_back(ad->IsLoaded());
        }
        return filled;
    };
    const std::vector<bool> a = outcomes(9), b = outcomes(9), c = outcomes(10);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    const long fills = std::count(a.begin(), a.end(), true);
    // A rate of 0.3 over 400 loads gives about 120 fills, and the bounds allow 40 either way.
    EXPECT_GT(fills, 80);
    EXPECT_LT(fills, 160);
    // At the two ends chance plays no part: all 50 loads must fail at 0 and succeed at 1. The same
    // ad is loaded again each time without being shown.
    for (float rate : {0.0f, 1.0f}) {
        auto network = Use(rate, 0.0f);
        auto ad = InterstitialAd::Create("i");
        Heard heard;
        heard.Listen(*ad);
        for (int i = 0; i < 50; ++i) {
            ad->LoadAd(AdRequest{});
            network->AdvanceFrameClock(0.0);
        }
        const auto events = heard.Events();
        EXPECT_EQ(std::count(events.begin(), events.end(), rate > 0 ? AdEvent::Loaded : AdEvent::FailedToLoad), 50);
    }
}

TEST_F(HouseAdNetworkTest, PromotionsAreServedInTurn) {
    auto network = Use(1.0f, 0.0f);
    const auto promotions = HouseAdNetwork::GamePromotions();
    ASSERT_GE(promotions.size(), 2u);
    // Two full rounds, so the index wraps: with 3 promotions, load 3 would have to carry promotion
    // 0 again.
    for (size_t i = 0; i < promotions.size() * 2; ++i) {
        auto ad = InterstitialAd::Create("i");
        ad->LoadAd(AdRequest{});
        // Read with no clock step after LoadAd, so the promotion must already be assigned when
        // that call returns.
        EXPECT_EQ(ad->creative().title, promotions[i % promotions.size()].title) << i;
    }
}

TEST_F(HouseAdNetworkTest, ADestroyedAdHearsNothingMore) {
    auto network = Use(1.0f, 0.5f);
    auto banner = BannerView::Create("b", STANDARD_BANNER, AdPosition::Bottom());
    Heard heard;
    heard.Listen(*banner);
    banner->LoadAd(AdRequest{});
    banner->Show();
    banner->Destroy();
    banner->Destroy();
    // Goes well past the 0.5 latency, so the load that was pending at Destroy would have been
    // heard by now. The second Destroy shows that repeating it does no harm.
    network->AdvanceFrameClock(1.0);
    EXPECT_TRUE(heard.Events().empty());
    EXPECT_FALSE(banner->IsLoaded());
    EXPECT_TRUE(AdScreen::Main().VisibleBanners().empty());
}

TEST_F(HouseAdNetworkTest, OnTheRealClockTheWorkerRaisesTheEventAfterTheLatency) {
    auto network = Use(1.0f, 0.05f, AdClock::RealTime);
    RewardBasedVideoAd& video = RewardBasedVideoAd::Instance();
    std::atomic<int> loaded{0};
    std::atomic<bool> otherThread{false};
    const auto caller = std::this_thread::get_id();
    // The shared video keeps its handlers; this one counts only while it is
    // wanted.
    auto wanted = std::make_shared<std::atomic<bool>>(true);
    // The handler outlives this test, but the locals it captures by reference do not. wanted is
    // captured by value and must be tested before any of them is touched.
    video.On(AdEvent::Loaded, [&, wanted] {
        if (!*wanted) return;
        ++loaded;
        otherThread = std::this_thread::get_id() != caller;
    });
    // Taken before LoadAd, so the measured time covers the whole latency and cannot come out below
    // 50 ms. No upper bound is checked, because the scheduler may add any delay.
    const auto start = std::chrono::steady_clock::now();
    video.LoadAd(AdRequest{}, "house/rewarded-video");
    EXPECT_FALSE(video.IsLoaded());
    // The worker marks the ad loaded and then raises the event: wait for the
    // event, the later of the two.
    while (loaded.load() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto took = std::chrono::steady_clock::now() - start;
    *wanted = false;
    EXPECT_TRUE(video.IsLoaded());
    EXPECT_GE(took, std::chrono::milliseconds(50));
    EXPECT_EQ(loaded.load(), 1);
    EXPECT_TRUE(otherThread.load());
    EXPECT_EQ(video.adUnitId(), "house/rewarded-video");
}

}  // namespace
}  // namespace droplet
