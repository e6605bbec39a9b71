/*
 * Turns the current state of AdScreen into quads and text items at the end of a draw list.
 * AppendTo lays down the visible banners first and then the full-screen ad, so that the ad covers
 * them. Each is built from back to front, because later items are drawn over earlier ones. Nothing
 * is stored between calls: countdowns and the progress bar are worked out afresh from the ad's
 * clock. Y grows upwards, so max.y is a top edge.
 */
#include "platform/app/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/AdObject.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/BannerView.h"
#include "platform/core/Screen.h"
#include "platform/render/UiDrawList.h"

namespace droplet {

namespace {

const Color WHITE{1, 1, 1, 1};
const Color BADGE{1.0f, 0.82f, 0.2f, 1.0f};
const Color SHADE{0.0f, 0.0f, 0.0f, 0.45f};

// Scales the colour channels and sets alpha to 1, so the full-screen backdrop made with it hides
// the game completely whatever the alpha of the promotion's colour.
Color Darker(const Color& c, float k) { return Color{c.r * k, c.g * k, c.b * k, 1.0f}; }

void Quad(UiDrawList& list, Vec2 min, Vec2 max, const Color& color) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Quad;
    item.quad.min = min;
    item.quad.max = max;
    item.quad.color = color;
    list.items.push_back(item);
}

void Label(UiDrawList& list, const std::string& text, Vec2 min, Vec2 max, float size, const Color& color,
           TextAlign align = TextAlign::Center) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.text.text = text;
    item.text.min = min;
    item.text.max = max;
    item.text.fontSize = size;
    item.text.color = color;
    item.text.align = align;
    list.items.push_back(item);
}

void Banner(UiDrawList& list, const BannerView& banner) {
    // The rectangle is x, y, width, height. Everything inside the strip scales with the height
    // r.w: at 100 the badge is 32 high and 44.8 wide, pad is 10, and the text starts 54.8 from the
    // left edge.
    const Vec4 r = AdScreen::BannerRect(banner);
    const Vec2 min(r.x, r.y), max(r.x + r.z, r.y + r.w);
    const AdCreative& ad = banner.creative();
    Quad(list, min, max, ad.color);
    const float pad = r.w * 0.1f;
    // The badge, top left.
    const float badge = r.w * 0.32f;
    Quad(list, Vec2(min.x, max.y - badge), Vec2(min.x + badge * 1.4f, max.y), BADGE);
    Label(list, "Ad", Vec2(min.x, max.y - badge), Vec2(min.x + badge * 1.4f, max.y), badge * 0.8f, Darker(ad.color, 0.5f));
    const float left = min.x + badge * 1.4f + pad;
    Label(list, ad.title, Vec2(left, min.y + r.w * 0.5f), Vec2(max.x - pad, max.y - pad * 0.5f), r.w * 0.34f, WHITE,
          TextAlign::Left);
    Label(list, ad.text, Vec2(left, min.y + pad * 0.5f), Vec2(max.x - pad, min.y + r.w * 0.5f), r.w * 0.2f, WHITE,
          TextAlign::Left);
}

void FullScreen(UiDrawList& list, const AdScreen& ads) {
    // Dereferenced without a test, so call this only while FullScreenUp() holds, as AppendTo does.
    const AdObject& ad = *ads.fullScreenAd();
    const AdCreative& promo = ad.creative();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // Font sizes and small margins follow the shorter side, so they suit portrait and landscape
    // alike. On a 1080 by 1920 screen unit is 1080 and the title's font size is 86.4.
    const float unit = std::min(w, h);
    Quad(list, Vec2(0, 0), Vec2(w, h), Darker(promo.color, 0.45f));
    // The promotion's card.
    const Vec2 cardMin(w * 0.08f, h * 0.3f), cardMax(w * 0.92f, h * 0.7f);
    Quad(list, cardMin, cardMax, promo.color);
    Label(list, promo.title, Vec2(cardMin.x, h * 0.56f), Vec2(cardMax.x, cardMax.y - unit * 0.04f), unit * 0.08f,
          WHITE);
    Label(list, promo.text, Vec2(cardMin.x + unit * 0.05f, cardMin.y + unit * 0.04f),
          Vec2(cardMax.x - unit * 0.05f, h * 0.54f), unit * 0.045f, WHITE);
    Label(list, "Sponsored: a Droplet Run promotion", Vec2(0, h * 0.22f), Vec2(w, h * 0.27f), unit * 0.035f,
          Color{1, 1, 1, 0.75f});

    const Vec4 close = AdScreen::CloseButtonRect();
    if (ads.showsRewardedVideo()) {
        const float length = ads.timing().rewardedVideoLength;
        // A video of 30 seconds with 12 shown gives 0.4 of the bar. A length of zero counts as
        // fully played, which also avoids dividing by zero.
        const float played = length > 0.0f ? std::clamp(ads.secondsShown() / length, 0.0f, 1.0f) : 1.0f;
        const int left = ads.SecondsLeft();
        Label(list, left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned",
              Vec2(unit * 0.05f, close.y), Vec2(w * 0.6f, close.y + close.w), unit * 0.05f, WHITE, TextAlign::Left);
        const float barH = unit * 0.02f;
        // The shaded track spans the full width and must come before the played part, which is
        // drawn over it.
        Quad(list, Vec2(0, 0), Vec2(w, barH), SHADE);
        Quad(list, Vec2(0, 0), Vec2(w * played, barH), BADGE);
    }
    if (ads.CanClose()) {
        Quad(list, Vec2(close.x, close.y), Vec2(close.x + close.z, close.y + close.w), SHADE);
        // The rewarded video has its own countdown above, so only the other full-screen ads show a
        // wait here, in the close button's place.
        Label(list, "X", Vec2(close.x, close.y), Vec2(close.x + close.z, close.y + close.w), close.w * 0.7f, WHITE);
    } else if (!ads.showsRewardedVideo()) {
        const float wait = ads.timing().interstitialCloseAfter - ads.secondsShown();
        // Rounds up, so 1.8 seconds left reads 2. The minimum of 1 keeps the label from reading 0
        // while CanClose() is still false.
        const int seconds = std::max(1, static_cast<int>(std::ceil(wait)));
        Label(list, "Close in " + std::to_string(seconds), Vec2(w * 0.4f, close.y),
              Vec2(close.x + close.z, close.y + close.w), unit * 0.04f, WHITE, TextAlign::Right);
    }
}

}  // namespace

bool AdOverlay::Showing() {
    const AdScreen& ads = AdScreen::Main();
    // Must test the same conditions as AppendTo, or the answer would disagree with what is drawn.
    return ads.FullScreenUp() || !ads.VisibleBanners().empty();
}

void AdOverlay::AppendTo(UiDrawList& list) {
    const AdScreen& ads = AdScreen::Main();
    for (const auto& banner : ads.VisibleBanners()) Banner(list, *banner);
    if (ads.FullScreenUp()) FullScreen(list, ads);
}

}  // namespace droplet
