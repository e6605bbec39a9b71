#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/AppServices.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/MobileAds.h"
#include "platform/app/AppFrame.h"
#include "platform/core/Screen.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/TempFolder.h"
#include "platform/scene/World.h"

namespace droplet::test {

// The game's services as the app sets them up, for a test: preferences in a
// fresh temporary folder (a fresh install), the house ad network on the
// frame clock with a chosen fill and latency, nothing on the ad screen, and
// the persistent services object built from the shipped prefab. Frames go
// through the app's frame (AppFrame) so that the ads' clock moves. Undone
// when it goes; declare it after the world's fixture so it goes first...
// or call Stop.
class TestServices {
public:
    static constexpr float DT = 1.0f / 60.0f;

    TestServices() { PlayerPrefs::Use(std::make_unique<FilePrefsStore>(data.Path())); }
    ~TestServices() { Stop(); }
    TestServices(const TestServices&) = delete;
    TestServices& operator=(const TestServices&) = delete;

    // Installs the house network: every load fills (or none does) after
    // latency seconds of frames.
    void UseAds(AdFill fill, float latency = 0.5f) {
        AdSettings settings;
        settings.house.latencySeconds = latency;
        settings.Apply(fill);
        AdScreen::Main().Reset();
        AdScreen::Main().SetTimings(settings.house.timings);
        house = std::make_shared<HouseAdNetwork>(settings.house, AdClock::FrameClock);
        MobileAds::UseNetwork(house);
    }

    // The services object in the world's persistent scene, from
    // assets/prefabs/services.json of the build.
    void MakeServices(World& world) {
        ASSERT_TRUE(AppServices::MakePersistentObjects(world, DROPLET_TEST_ASSETS));
    }

    // Frames as the app runs them.
    static void Frames(World& world, int n) {
        for (int i = 0; i < n; ++i) AppFrame::Step(world, DT);
    }
    static void Seconds(World& world, float seconds) { Frames(world, static_cast<int>(seconds / DT + 0.5f)); }

    // A restart of the app: the preferences are read again from the folder.
    void RestartPreferences() { PlayerPrefs::Use(std::make_unique<FilePrefsStore>(data.Path())); }
    std::string PrefsFile() const { return data / FilePrefsStore::FILE_NAME; }

    void Stop() {
        MobileAds::UseNetwork(nullptr);
        house.reset();
        AdScreen::Main().Reset();
        PlayerPrefs::Use(nullptr);
        Screen::Set(1080, 1920, 440.0f);
        Screen::SetNativeSize(Vec2(1080, 1920));
    }

    TempFolder data;
    std::shared_ptr<HouseAdNetwork> house;
};

}  // namespace droplet::test
