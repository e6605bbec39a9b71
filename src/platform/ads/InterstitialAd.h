#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdObject.h"
#include "platform/ads/AdTypes.h"

namespace droplet {

// A full-screen ad shown between runs. Shown, it covers the game (AdScreen)
// and the app suspends the game's frames until the player closes it.
class InterstitialAd : public AdObject {
public:
    // An interstitial for the ad unit; not loaded.
    static std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId);

    void LoadAd(const AdRequest& request);
    // Puts the loaded ad on the screen (Opening follows; Closed when the
    // player closes it). Without a loaded ad, or while another full-screen
    // ad is up, it does nothing and returns false. One load, one show.
    bool Show();
    // Drops the ad; it raises no more events and never shows.
    void Destroy();

private:
    explicit InterstitialAd(const std::string& adUnitId) : AdObject(AdFormat::Interstitial, adUnitId) {}
};

}  // namespace droplet
