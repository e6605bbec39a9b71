// placeholder: replaced by the services branch
#pragma once
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

// Stands in for the ad network's banner until the ads layer is here.
struct BannerView {
    bool shown = false;
    bool visible() const { return shown; }
};

// The game's contact with the advertising SDK: the menu's and the pause
// panel's banner, an interstitial after every few lost runs and the
// rewarded video of the revive. On an object that survives scene loads; a
// second copy destroys its own object.
class AdManager : public Component {
public:
    static void Bind(Reflect<AdManager>& type);

    static inline Ref<AdManager> instance;

    int lossesToDisplayAD = 2;
    std::shared_ptr<BannerView> bannerView;

    void Awake() override;
    void Start() override;
    void OnDisable() override;

    void RequestBannerAD();
    void ShowBanner();
    void HideBanner();
    void DestroyBannerAD();
    void RequestVideoAd();
    void ShowVideoAD();
    // Counts a lost run; past lossesToDisplayAD shows an interstitial and
    // starts counting again.
    void CheckToPLayAD();
    void RequestRewardedVideoAD();
    bool CheckRewardVideoISloaded();
    void ShowRewardAD();

private:
    int currentlossCount = 0;
};

}  // namespace droplet
