#pragma once

namespace droplet {

// The kinds of advertisement the ads layer serves.
enum class AdFormat { Banner, Interstitial, RewardedVideo };

// What an ad object tells its handlers. FailedToLoad and Loaded end a load;
// Opening follows a show that put the ad on the screen; Closed follows the
// player's close of a full-screen ad.
enum class AdEvent { FailedToLoad, Loaded, Opening, Closed };

// A request for an ad. The game only ever sends the default one: no
// targeting, keywords or test devices.
struct AdRequest {};

// An ad's size in density-independent units (see AdScreen::DensityFactor).
struct AdSize {
    int width = 320;
    int height = 50;
};
// The standard banner: 320 x 50 units.
inline constexpr AdSize STANDARD_BANNER{320, 50};

// Where a banner sits: at the bottom of the screen, centred, or with its
// top-left corner at (x, y) density-independent units from the screen's
// top-left corner.
struct AdPosition {
    bool bottom = true;
    int x = 0;
    int y = 0;

    static AdPosition Bottom() { return AdPosition{}; }
    static AdPosition At(int x, int y) { return AdPosition{false, x, y}; }
};

}  // namespace droplet
