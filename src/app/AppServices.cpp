#include "app/AppServices.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/Log.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/WebPrefsStore.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

#ifndef __EMSCRIPTEN__
#include <unistd.h>
#endif

namespace droplet {

namespace {

#ifndef __EMSCRIPTEN__
// The temporary preferences folder of a headless run, removed at exit.
std::string& TemporaryFolder() {
    static std::string folder;
    return folder;
}

void RemoveTemporaryFolder() {
    std::error_code ignored;
    if (!TemporaryFolder().empty()) std::filesystem::remove_all(TemporaryFolder(), ignored);
}

std::string MakeTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/droplet-run-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        Log::Write("Prefs: could not make a temporary folder from " + pattern + "; the progress stays in memory");
        return std::string();
    }
    return pattern;
}

// The store of a headless run: files in a temporary folder (removed at exit
// by RemoveTemporaryFolder) made at the first save, so that a run that saves
// nothing makes nothing. A new folder holds nothing to load.
class TemporaryPrefsStore : public PrefsStore {
public:
    PrefsValues Load() override { return {}; }
    bool Save(const PrefsValues& values) override {
        if (!files) {
            const std::string folder = MakeTemporaryFolder();
            if (folder.empty()) return false;
            TemporaryFolder() = folder;
            files = std::make_unique<FilePrefsStore>(folder);
        }
        return files->Save(values);
    }

private:
    std::unique_ptr<FilePrefsStore> files;
};
#endif

}  // namespace

bool AppServices::Windowed(const Options& opts) {
#ifdef __EMSCRIPTEN__
    return opts.webPage;  // the node build has no window
#else
    return !opts.headless && !opts.validate;
#endif
}

void AppServices::OpenPreferences(const Options& opts) {
    std::string folder = opts.data;
#ifdef __EMSCRIPTEN__
    if (folder.empty()) {
        // The page keeps the progress in local storage and saves it when it
        // is hidden or left (Window); node runs keep it in memory.
        if (opts.webPage && WebPrefsStore::Available()) PlayerPrefs::Use(std::make_unique<WebPrefsStore>());
        return;
    }
    PlayerPrefs::Use(std::make_unique<FilePrefsStore>(folder));
#else
    if (folder.empty() && !Windowed(opts)) {
        // The folder's name exists before the removal is registered, so it
        // is destroyed after the removal has run.
        TemporaryFolder().clear();
        std::atexit(RemoveTemporaryFolder);
        PlayerPrefs::Use(std::make_unique<TemporaryPrefsStore>());
    } else {
        PlayerPrefs::Use(folder.empty() ? std::make_unique<FilePrefsStore>() : std::make_unique<FilePrefsStore>(folder));
    }
#endif
    // Registered after a temporary folder's removal, so it runs before it.
    std::atexit([] { PlayerPrefs::Save(); });
}

void AppServices::StartAds(const Options& opts) {
    AdSettings::Load(opts.assets);
    AdSettings& settings = AdSettings::Current();
    const bool windowed = Windowed(opts);
    settings.Apply(opts.adsGiven ? opts.ads : (windowed ? AdFill::Settings : AdFill::NoFill));
    AdScreen::Main().SetTimings(settings.house.timings);
    // A run a driver script steers plays on its own clock, in a window too,
    // so that its ads come at the same moment of the script every time.
    const bool realClock = windowed && opts.drive.empty();
    MobileAds::UseNetwork(
        std::make_shared<HouseAdNetwork>(settings.house, realClock ? AdClock::RealTime : AdClock::FrameClock));
}

bool AppServices::MakePersistentObjects(World& world, const std::string& assets) {
    std::vector<std::string> errors;
    if (GameObject* services = SceneLoader::InstantiatePersistent(world, assets, SERVICES_PREFAB, errors)) {
        // Nothing of it is seen: it stays out of the state hash and of
        // searches by name, so a run hashes as it did before it existed.
        services->hidden = true;
        return true;
    }
    for (const std::string& e : errors) Log::Write(e);
    Log::Write(std::string("services: ") + SERVICES_PREFAB + " could not be built; the game runs without progress and ads");
    return false;
}

}  // namespace droplet
