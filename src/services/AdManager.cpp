// placeholder: replaced by the services branch
#include "services/AdManager.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void AdManager::Awake() {
    if (!instance)
        instance = this;
    else if (&instance->gameObject() != &gameObject())
        world().Destroy(&gameObject());
    world().DontDestroyOnLoad(&gameObject());
}

void AdManager::Start() {
    RequestVideoAd();
    RequestRewardedVideoAD();
    RequestBannerAD();
}

void AdManager::OnDisable() { DestroyBannerAD(); }

void AdManager::RequestBannerAD() {
    DestroyBannerAD();
    bannerView = std::make_shared<BannerView>();
    bannerView->shown = true;
}

void AdManager::ShowBanner() {
    if (bannerView) bannerView->shown = true;
}

void AdManager::HideBanner() {
    if (bannerView) bannerView->shown = false;
}

void AdManager::DestroyBannerAD() { bannerView.reset(); }

void AdManager::RequestVideoAd() {}

void AdManager::ShowVideoAD() {}

void AdManager::CheckToPLayAD() {
    ++currentlossCount;
    if (currentlossCount > lossesToDisplayAD) {
        ShowVideoAD();
        currentlossCount = 0;
    }
}

void AdManager::RequestRewardedVideoAD() {}

bool AdManager::CheckRewardVideoISloaded() { return false; }

void AdManager::ShowRewardAD() { RequestRewardedVideoAD(); }

void AdManager::Bind(Reflect<AdManager>& type) {
    DROPLET_STATIC(instance);
    DROPLET_FIELD(lossesToDisplayAD);
    DROPLET_STATE(currentlossCount);
    DROPLET_OP(RequestBannerAD);
    DROPLET_OP(HideBanner);
    DROPLET_OP(DestroyBannerAD);
    DROPLET_OP(CheckToPLayAD);
    DROPLET_OP(ShowRewardAD);
}

}  // namespace droplet
