// The ads' events arrive on threads that are not the frame thread; the ad
// manager queues them and handles them in its frame step. These tests raise
// events from several threads at once while the frame thread steps and asks
// the manager, and check that every closed full-screen ad starts exactly
// one new load. Built into droplet_tests and, on its own, into
// droplet_ads_handoff_test, which scripts/test also builds and runs under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdObject.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/MobileAds.h"
#include "platform/app/AppFrame.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/World.h"
#include "services/AdManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestServices.h"

namespace droplet::test {
namespace {

using Clock = std::chrono::steady_clock;

// A network that raises nothing itself: it counts loads by format and keeps
// every ad it was asked to load, for the test's threads to raise events on.
class CountingNetwork : public AdNetwork {
public:
    void Initialize(const std::string&) override {}
    void Load(const std::shared_ptr<AdObject>& ad) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++loads[ad->format()];
        ads.push_back(ad);
    }
    void Raise(const std::shared_ptr<AdObject>& ad, AdEvent event) override { ad->Raise(event); }

    int LoadsOf(AdFormat format) {
        std::lock_guard<std::mutex> lock(mutex);
        return loads[format];
    }
    // Some ad of the format that was asked to load, or null.
    std::shared_ptr<AdObject> Pick(AdFormat format, Random& random) {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::shared_ptr<AdObject>> of;
        for (const auto& ad : ads)
            if (ad->format() == format) of.push_back(ad);
        if (of.empty()) return nullptr;
        return of[static_cast<size_t>(random.Range(0, static_cast<int>(of.size())))];
    }

private:
    std::mutex mutex;
    std::map<AdFormat, int> loads;
    std::vector<std::shared_ptr<AdObject>> ads;
};

class AdEventHandOffTest : public HeadlessWorld {
protected:
    void TearDown() override { MobileAds::UseNetwork(nullptr); }
    TestServices services;
};

TEST_F(AdEventHandOffTest, EventsFromSeveralThreadsEachCloseStartingExactlyOneLoad) {
    constexpr int THREADS = 4;
    constexpr auto RUN = std::chrono::milliseconds(2500);
    auto network = std::make_shared<CountingNetwork>();
    MobileAds::UseNetwork(network);
    services.MakeServices(world());
    AdManager* ads = AdManager::instance.Get();
    ASSERT_NE(ads, nullptr);
    TestServices::Frames(world(), 1);  // its start
    const int videoLoads = network->LoadsOf(AdFormat::Interstitial);
    const int rewardedLoads = network->LoadsOf(AdFormat::RewardedVideo);
    ASSERT_EQ(videoLoads, 1);
    ASSERT_EQ(rewardedLoads, 1);

    std::atomic<int> videoCloses{0}, rewardedCloses{0}, bannerLoads{0}, bannerFailures{0}, bannerOpens{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            Random random(static_cast<uint32_t>(100 + t));
            while (!stop.load()) {
                switch (random.Range(0, 6)) {
                    case 0:
                        if (auto ad = network->Pick(AdFormat::RewardedVideo, random)) {
                            ++rewardedCloses;
                            ad->Raise(AdEvent::Closed);
                        }
                        break;
                    case 1:
                        if (auto ad = network->Pick(AdFormat::Interstitial, random)) {
                            ++videoCloses;
                            ad->Raise(AdEvent::Closed);
                        }
                        break;
                    case 2:
                        if (auto ad = network->Pick(AdFormat::Banner, random)) {
                            ++bannerLoads;
                            ad->Raise(AdEvent::Loaded);
                        }
                        break;
                    case 3:
                        if (auto ad = network->Pick(AdFormat::Banner, random)) {
                            ++bannerFailures;
                            ad->Raise(AdEvent::FailedToLoad);
                        }
                        break;
                    case 4:
                        if (auto ad = network->Pick(AdFormat::Banner, random)) {
                            ++bannerOpens;
                            ad->Raise(AdEvent::Opening);
                        }
                        break;
                    default:
                        // What a loaded rewarded video says, as its network would.
                        if (auto ad = network->Pick(AdFormat::RewardedVideo, random)) ad->Raise(AdEvent::Loaded);
                        break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(random.Range(0, 200)));
            }
        });
    }
    // Meanwhile the frame thread runs frames and asks what the manager knows.
    int frames = 0, sawLoaded = 0;
    const auto end = Clock::now() + RUN;
    while (Clock::now() < end) {
        TestServices::Frames(world(), 1);
        if (ads->CheckRewardVideoISloaded()) ++sawLoaded;
        ++frames;
    }
    stop = true;
    for (auto& t : threads) t.join();
    TestServices::Frames(world(), 2);  // the last events handed over

    EXPECT_GT(videoCloses.load(), 50);
    EXPECT_GT(rewardedCloses.load(), 50);
    EXPECT_EQ(network->LoadsOf(AdFormat::Interstitial) - videoLoads, videoCloses.load());
    EXPECT_EQ(network->LoadsOf(AdFormat::RewardedVideo) - rewardedLoads, rewardedCloses.load());
    EXPECT_EQ(network->LoadsOf(AdFormat::Banner), 1);  // a failed banner is not retried
    EXPECT_EQ(log().Count("Banner Loaded Succ"), bannerLoads.load());
    EXPECT_EQ(log().Count("Failed To get Banner"), bannerFailures.load());
    // And one more once the banner first showed on the screen.
    ASSERT_NE(ads->bannerView, nullptr);
    EXPECT_EQ(log().Count("Banner AD Opened succ"), bannerOpens.load() + (ads->bannerView->openingRaised ? 1 : 0));
    std::printf("%d frames; %d interstitial and %d rewarded closes, each reloaded once; video seen loaded in %d frames\n",
                frames, videoCloses.load(), rewardedCloses.load(), sawLoaded);
}

TEST_F(AdEventHandOffTest, TheHouseNetworksWorkerDeliversWhileTheFrameThreadShowsAndCloses) {
    HouseAdSettings settings;
    settings.fillRate = 1.0f;
    settings.latencySeconds = 0.0f;
    auto house = std::make_shared<HouseAdNetwork>(settings, AdClock::RealTime);
    MobileAds::UseNetwork(house);
    AdScreen::Main().Reset();
    services.MakeServices(world());
    AdManager* ads = AdManager::instance.Get();
    ASSERT_NE(ads, nullptr);

    int shows = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(1500);
    while (Clock::now() < end) {
        TestServices::Frames(world(), 1);
        if (AdScreen::Main().FullScreenUp()) AdScreen::Main().Close();
        if (ads->CheckRewardVideoISloaded()) {
            ads->ShowRewardAD();
            ++shows;
        }
    }
    if (AdScreen::Main().FullScreenUp()) AdScreen::Main().Close();
    // Let the last close come back and be handed over.
    for (int i = 0; i < 200 && house->loadsStarted() < 3 + shows; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        TestServices::Frames(world(), 1);
    }
    EXPECT_GT(shows, 5);
    // The start's three loads, and one for each video closed.
    EXPECT_EQ(house->loadsStarted(), 3 + shows);
}

}  // namespace
}  // namespace droplet::test
