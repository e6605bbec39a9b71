#include "platform/ads/RewardBasedVideoAd.h"

#include <memory>

#include "platform/ads/AdScreen.h"

namespace droplet {

RewardBasedVideoAd& RewardBasedVideoAd::Instance() {
    // Never freed: a network's worker may still hold it at exit.
    static std::shared_ptr<RewardBasedVideoAd>* shared =
        new std::shared_ptr<RewardBasedVideoAd>(new RewardBasedVideoAd());
    return **shared;
}

void RewardBasedVideoAd::LoadAd(const AdRequest&, const std::string& adUnitId) {
    SetUnitId(adUnitId);
    StartLoad();
}

bool RewardBasedVideoAd::Show() {
    if (AdScreen::Main().FullScreenUp() || !TakeLoaded()) return false;
    AdScreen::Main().Present(shared_from_this());
    return true;
}

}  // namespace droplet
