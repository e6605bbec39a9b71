/*
 * Tracks which ads are on the screen, where they sit and when a full-screen one may be closed.
 * Banners are held weakly and filtered at each query, while a full-screen ad is owned from Present
 * to Close. Advance moves the one clock that CanClose and SecondsLeft read, and Press turns a hit
 * on the close button into Close.
 */
#include "platform/ads/AdScreen.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdObject.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/Screen.h"

namespace droplet {

namespace {

// The close button's side, as a share of the screen's shorter side.
constexpr float CLOSE_BUTTON_SHARE = 0.12f;

// std::clamp is undefined when high is below low, as for a banner taller than the screen; low wins
// then.
float Clamped(float v, float low, float high) { return high < low ? low : std::clamp(v, low, high); }


}  // namespace

AdScreen& AdScreen::Main() {
    static AdScreen screen;
    return screen;
}

int AdScreen::DensityFactor(float dpi) {
    const double q = static_cast<double>(dpi) / 160.0;
    // Casting NaN or infinity to int would be undefined, so an unusable dpi gives 0 here.
    if (!std::isfinite(q) || q <= 0.0) return 0;
    const double whole = std::floor(q);
    const double part = q - whole;
    int n = static_cast<int>(whole);
    // 240 dpi is 1.5 units and 1 is odd, so it becomes 2; 80 dpi is 0.5 and 0 is even, so it stays
    // 0.
    if (part > 0.5 || (part == 0.5 && n % 2 != 0)) ++n;
    return n;
}

void AdScreen::AddBanner(const std::shared_ptr<BannerView>& banner) {
    // Drops banners released without Destroy, so that the list does not grow with dead entries.
    std::erase_if(banners, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    banners.push_back(banner);
}

void AdScreen::RemoveBanner(const BannerView* banner) {
    std::erase_if(banners, [banner](const std::weak_ptr<BannerView>& b) {
        auto held = b.lock();
        return !held || held.get() == banner;
    });
}

std::vector<std::shared_ptr<BannerView>> AdScreen::VisibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (const auto& weak : banners)
        if (auto b = weak.lock(); b && b->visible() && b->IsLoaded() && !b->IsDestroyed()) out.push_back(b);
    return out;
}

Vec4 AdScreen::BannerRect(const BannerView& banner) {
    // A factor of 0 on a low-density screen would shrink the banner to nothing.
    const float f = static_cast<float>(std::max(1, DensityFactor(Screen::dpi())));
    const float screenW = static_cast<float>(Screen::width());
    const float screenH = static_cast<float>(Screen::height());
    const float w = static_cast<float>(banner.size().width) * f;
    const float h = static_cast<float>(banner.size().height) * f;
    const AdPosition at = banner.position();
    if (at.bottom) {
        const Vec4 safe = Screen::safeArea();
        return Vec4((screenW - w) * 0.5f, safe.y, w, h);
    }
    // Explicit positions count from the top-left corner. One that runs off
    // the side of a screen narrower than the display is centred instead.
    float x = static_cast<float>(at.x) * f;
    // With factor 2, a 320-unit banner at x = 100 on an 800-pixel screen would span 200 to 840, so
    // x becomes 80.
    if (x < 0.0f || x + w > screenW) x = (screenW - w) * 0.5f;
    // Flips the top-left offset to the bottom-left origin: 1000 pixels high, y = 10 units, factor
    // 2 and a height of 100 give 880.
    const float y = Clamped(screenH - static_cast<float>(at.y) * f - h, 0.0f, screenH - h);
    return Vec4(x, y, w, h);
}

void AdScreen::Present(const std::shared_ptr<AdObject>& ad) {
    // A second ad is ignored while one is up, and gets no Opening.
    if (!ad || fullScreen) return;
    fullScreen = ad;
    shown = 0.0f;
    MobileAds::network().Raise(ad, AdEvent::Opening);
}

bool AdScreen::showsRewardedVideo() const { return fullScreen && fullScreen->format() == AdFormat::RewardedVideo; }

int AdScreen::SecondsLeft() const {
    if (!showsRewardedVideo()) return 0;
    // The small tolerance absorbs rounding in the summed frame times, so a hair over 3 seconds
    // reads 3 and not 4.
    return std::max(0, static_cast<int>(std::ceil(timings.rewardedVideoLength - shown - 1e-4f)));
}

bool AdScreen::CanClose() const {
    if (!fullScreen) return false;
    const float wait = showsRewardedVideo() ? timings.rewardedVideoLength : timings.interstitialCloseAfter;
    return shown >= wait - 1e-4f;
}

Vec4 AdScreen::CloseButtonRect() {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const Vec4 safe = Screen::safeArea();
    const float side = std::max(24.0f, std::min(w, h) * CLOSE_BUTTON_SHARE);
    const float margin = side * 0.25f;
    return Vec4(safe.x + safe.z - side - margin, safe.y + safe.w - side - margin, side, side);
}

void AdScreen::Advance(float seconds) {
    if (fullScreen) shown += std::max(0.0f, seconds);
    for (const auto& banner : VisibleBanners()) {
        if (banner->openingRaised) continue;
        // Marked before the event is delivered, so later frames do not ask again; hiding and
        // showing the banner does not repeat it either.
        banner->openingRaised = true;
        MobileAds::network().Raise(banner, AdEvent::Opening);
    }
}

bool AdScreen::Press(Vec2 point) {
    if (!CanClose()) return false;
    const Vec4 r = CloseButtonRect();
    if (point.x < r.x || point.y < r.y || point.x > r.x + r.z || point.y > r.y + r.w) return false;
    Close();
    return true;
}

void AdScreen::Close() {
    if (!fullScreen) return;
    // The slot is emptied before Closed is raised, so the next ad can be presented by then; the
    // local pointer keeps this one alive meanwhile.
    std::shared_ptr<AdObject> ad = std::move(fullScreen);
    fullScreen.reset();
    shown = 0.0f;
    MobileAds::network().Raise(ad, AdEvent::Closed);
}

void AdScreen::Reset() {
    banners.clear();
    fullScreen.reset();
    shown = 0.0f;
}

}  // namespace droplet
