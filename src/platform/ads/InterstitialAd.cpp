/*
 * Passes a loaded interstitial, itself an AdObject, to AdScreen, and turns Show down when it
 * cannot be shown.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdScreen.h"

namespace droplet {

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& adUnitId) {
    return std::shared_ptr<InterstitialAd>(new InterstitialAd(adUnitId));
}

void InterstitialAd::LoadAd(const AdRequest&) { StartLoad(); }

bool InterstitialAd::Show() {
    // TakeLoaded comes last, so being refused for another full-screen ad does not use up the load.
    if (IsDestroyed() || AdScreen::Main().FullScreenUp() || !TakeLoaded()) return false;
    AdScreen::Main().Present(shared_from_this());
    return true;
}

void InterstitialAd::Destroy() { MarkDestroyed(); }

}  // namespace droplet
