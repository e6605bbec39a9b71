#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdObject.h"
#include "platform/ads/AdScreen.h"

namespace droplet {

// How a run's house network fills, as `--ads` asks.
enum class AdFill {
    Settings,  // fill rate and latency as settings.json says
    Fill,      // every load fills, after the settings' latency
    NoFill,    // every load fails, after the settings' latency
    Slow,      // every load fills, after slowLatencySeconds
};

// The built-in house network's settings ("ads": {"house": {...}} in
// settings.json).
struct HouseAdSettings {
    float fillRate = 0.9f;             // share of loads that fill, 0..1
    float latencySeconds = 1.5f;       // from a load to its Loaded or FailedToLoad
    float slowLatencySeconds = 8.0f;   // the latency under AdFill::Slow
    uint32_t seed = 1;                 // of the generator that decides fills
    AdScreen::Timings timings;         // interstitialCloseSeconds, rewardedVideoSeconds
    std::vector<AdCreative> promotions;  // served in turn; the game's own when empty
};

// The ads' settings: the ad network account's identifiers and the house
// network. Read once at start-up; frame thread only.
struct AdSettings {
    // Largest settings file read, in bytes.
    static constexpr size_t MAX_SETTINGS_BYTES = 64 * 1024;

    std::string appId = "droplet-run-house";
    std::string bannerId = "house/banner";
    std::string interstitialId = "house/interstitial";
    std::string rewardedVideoId = "house/rewarded-video";
    HouseAdSettings house;

    // What the app loaded (defaults until then).
    static AdSettings& Current();

    // Reads the "ads" object of settings.json in the asset folder into
    // Current(). A missing "ads" object keeps the defaults quietly; each
    // bad entry gets one log line naming the file and the key and keeps
    // its default. False when anything was wrong.
    static bool Load(const std::string& assetsFolder);
    // The same for text in memory; name is what log lines call it.
    static bool LoadText(std::string_view text, const std::string& name);

    // Applies an --ads override to the house settings.
    void Apply(AdFill fill);
    // "fill", "nofill", "slow" (and "settings"); false for anything else.
    static bool ParseFill(const std::string& text, AdFill& out);
};

}  // namespace droplet
