/*
 * Keeps the shown flag apart from the loaded state, so Show and the end of a load may come in
 * either order.
 */
#include "platform/ads/BannerView.h"

#include "platform/ads/AdScreen.h"

namespace droplet {

BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : AdObject(AdFormat::Banner, adUnitId), adSize(size), adPosition(position) {}

BannerView::~BannerView() = default;

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, AdSize size, AdPosition position) {
    // The constructor is private, which rules out std::make_shared; a shared owner must exist
    // before StartLoad calls shared_from_this.
    std::shared_ptr<BannerView> banner(new BannerView(adUnitId, size, position));
    AdScreen::Main().AddBanner(banner);
    return banner;
}

void BannerView::LoadAd(const AdRequest&) { StartLoad(); }

void BannerView::Show() {
    if (!IsDestroyed()) shown = true;
}

void BannerView::Hide() { shown = false; }

void BannerView::Destroy() {
    if (IsDestroyed()) return;
    shown = false;
    MarkDestroyed();
    AdScreen::Main().RemoveBanner(this);
}

}  // namespace droplet
