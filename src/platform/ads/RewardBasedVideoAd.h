#pragma once
#include <string>

#include "platform/ads/AdObject.h"
#include "platform/ads/AdTypes.h"

namespace droplet {

// The one rewarded video of the process, shared by every caller: loaded
// for an ad unit, shown full screen with a countdown (AdScreen), reloaded
// by whoever listens for its Closed. It keeps its handlers for the life of
// the process.
class RewardBasedVideoAd : public AdObject {
public:
    static RewardBasedVideoAd& Instance();

    // Starts loading a video for the ad unit.
    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    // Puts the loaded video on the screen, as InterstitialAd::Show.
    bool Show();

private:
    RewardBasedVideoAd() : AdObject(AdFormat::RewardedVideo, std::string()) {}
};

}  // namespace droplet
