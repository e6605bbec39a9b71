/*
 * Requests and shows the banner, interstitial and rewarded ads, and turns their events into work
 * on the frame thread. Handlers attached in the request methods push a notice into a mutex-guarded
 * queue; Update drains it, writes the log lines and requests a new interstitial or rewarded video
 * after one has closed. Each handler holds its own share of the queue, so an event that comes
 * after the manager is gone still has a valid queue to push to. Start initialises the network
 * before it makes the first requests.
 */
#include "services/AdManager.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardBasedVideoAd.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

// What the ads' handlers hand to the frame thread. Filled on the network's
// delivery thread, drained by Update.
struct AdManager::Notices {
    enum class Kind { BannerFailed, BannerLoaded, BannerOpened, VideoFailed, VideoClosed, RewardedClosed };

    void Push(Kind kind) {
        std::lock_guard<std::mutex> lock(mutex);
        waiting.push_back(kind);
    }
    std::vector<Kind> Take() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Kind> out;
        // The swap empties the queue under the lock, and Drain works through the result after the
        // lock is released. A request made while draining can therefore cause a push without
        // deadlocking on this mutex.
        out.swap(waiting);
        return out;
    }

private:
    std::mutex mutex;
    std::vector<Kind> waiting;
};

namespace {

// Halves go to the even neighbour (0.5 -> 0, 2.5 -> 2, 3.5 -> 4).
int RoundHalfEven(double v) {
    const double whole = std::floor(v);
    // Because floor rounds down, part lies in [0, 1) for negative values too: -1.5 gives n = -2
    // and part 0.5, and the even -2 stays; -0.5 gives n = -1, which is odd, and becomes 0.
    const double part = v - whole;
    auto n = static_cast<int>(whole);
    if (part > 0.5 || (part == 0.5 && n % 2 != 0)) ++n;
    return n;
}

int DensityFactor() { return AdScreen::DensityFactor(Screen::dpi()); }

}  // namespace

AdManager::AdManager() : notices(std::make_shared<Notices>()) {
    const AdSettings& settings = AdSettings::Current();
    appID = settings.appId;
    bannerADID = settings.bannerId;
    videoID = settings.interstitialId;
    rewardedVideoID = settings.rewardedVideoId;
}

AdManager::~AdManager() = default;

void AdManager::Awake() {
    if (!instance) {
        instance = this;
    } else if (&instance->gameObject() != &gameObject()) {
        // The test compares objects, not components, so a manager whose own object is already
        // registered does not destroy itself.
        world().Destroy(&gameObject());
    }
    world().DontDestroyOnLoad(&gameObject());
}

void AdManager::Start() {
    MobileAds::Initialize(appID);
    RequestVideoAd();
    rewardBasedVideoAd = &RewardBasedVideoAd::Instance();
    RequestRewardedVideoAD();
    // A DestroyBannerAD call made before Start has set bannerDismissed, and this check keeps the
    // banner from appearing after all.
    if (!bannerDismissed) RequestBannerAD();
}

void AdManager::Update() { Drain(); }

void AdManager::Drain() {
    using K = Notices::Kind;
    // Take hands over a snapshot: notices queued while this loop runs wait for the next drain.
    for (K notice : notices->Take()) {
        switch (notice) {
            case K::BannerFailed: Log::Write("Failed To get Banner"); break;
            case K::BannerLoaded: Log::Write("Banner Loaded Succ"); break;
            case K::BannerOpened: Log::Write("Banner AD Opened succ"); break;
            // A failed load is not retried here; the next ShowVideoAD finds nothing loaded and
            // makes the new request.
            case K::VideoFailed: Log::Write("Failed To get Video"); break;
            case K::VideoClosed: RequestVideoAd(); break;
            case K::RewardedClosed: RequestRewardedVideoAD(); break;
        }
    }
}

// The call also sets bannerDismissed, so enabling the object again brings no banner back until
// RequestBannerAD runs.
void AdManager::OnDisable() { DestroyBannerAD(); }

int AdManager::PixelsToBannerSize(int size) {
    const int factor = DensityFactor();
    // The test prevents a division by zero. Remainders are lost: 1000 pixels at factor 3 give 333
    // units.
    return factor == 0 ? 0 : size / factor;
}

int AdManager::BannerSizeToPixels(int size) { return size * DensityFactor(); }

void AdManager::RequestBannerAD() {
    bannerDismissed = false;
    if (bannerView) bannerView->Destroy();
    bannerView.reset();

    const int screenHeight = Screen::height();
    const Vec2 native = Screen::nativeSize();
    const int nativeWidth = static_cast<int>(native.x);
    const int nativeHeight = static_cast<int>(native.y);
    AdPosition position = AdPosition::Bottom();
    // Below 80 dpi there are no density-independent units to place it by;
    // the bottom position serves.
    if (screenHeight != nativeHeight && DensityFactor() > 0) {
        // Centred on the display's native width; its bottom edge on the
        // bottom of the game's screen, which starts at the display's top.
        const int x = RoundHalfEven(0.5 * PixelsToBannerSize(nativeWidth - BannerSizeToPixels(STANDARD_BANNER.width)));
        // y is the banner's top edge in density-independent units. With factor 3, a game screen
        // 2100 pixels high on a 2400 pixel display ends at 700 units, so y is 700 less the
        // banner's height. The max keeps y from going negative when the banner is taller than that
        // space.
        const int y = std::max(0, PixelsToBannerSize(std::min(screenHeight, nativeHeight)) - STANDARD_BANNER.height);
        position = AdPosition::At(x, y);
    }
    bannerView = BannerView::Create(bannerADID, STANDARD_BANNER, position);
    // The handlers go on before the load: the network's thread may answer
    // before this call returns.
    std::shared_ptr<Notices> queue = notices;
    bannerView->On(AdEvent::FailedToLoad, [queue] { queue->Push(Notices::Kind::BannerFailed); });
    bannerView->On(AdEvent::Loaded, [queue] { queue->Push(Notices::Kind::BannerLoaded); });
    bannerView->On(AdEvent::Opening, [queue] { queue->Push(Notices::Kind::BannerOpened); });
    bannerView->LoadAd(AdRequest{});
    bannerView->Show();
}

void AdManager::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdManager::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdManager::DestroyBannerAD() {
    bannerDismissed = true;
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView.reset();
}

void AdManager::RequestVideoAd() {
    // The old interstitial is only dropped; the ads layer lets it go.
    videoInterstitialAd = InterstitialAd::Create(videoID);
    std::shared_ptr<Notices> queue = notices;
    videoInterstitialAd->On(AdEvent::FailedToLoad, [queue] { queue->Push(Notices::Kind::VideoFailed); });
    videoInterstitialAd->On(AdEvent::Closed, [queue] { queue->Push(Notices::Kind::VideoClosed); });
    videoInterstitialAd->LoadAd(AdRequest{});
}

void AdManager::ShowVideoAD() {
    if (videoInterstitialAd && videoInterstitialAd->IsLoaded()) {
        videoInterstitialAd->Show();
        Log::Write("PLay Video");
    } else {
        RequestVideoAd();
        Log::Write("no availble Video");
    }
}

void AdManager::CheckToPLayAD() {
    ++currentlossCount;
    // With lossesToDisplayAD at 2, counts 1 and 2 pass and 3 triggers. The count returns to 0 even
    // if no interstitial was loaded, so a missed one is not made up at the next loss.
    if (currentlossCount > lossesToDisplayAD) {
        ShowVideoAD();
        currentlossCount = 0;
    }
}

void AdManager::RequestRewardedVideoAD() {
    if (!rewardBasedVideoAd) rewardBasedVideoAd = &RewardBasedVideoAd::Instance();
    if (!rewardedHandlerAttached) {
        // The rewarded video is one shared object that stays the same across requests, so its
        // handler is attached once; each interstitial is a new object and gets its handlers every
        // time.
        rewardedHandlerAttached = true;
        std::shared_ptr<Notices> queue = notices;
        rewardBasedVideoAd->On(AdEvent::Closed, [queue] { queue->Push(Notices::Kind::RewardedClosed); });
    }
    rewardBasedVideoAd->LoadAd(AdRequest{}, rewardedVideoID);
}

bool AdManager::CheckRewardVideoISloaded() const { return rewardBasedVideoAd && rewardBasedVideoAd->IsLoaded(); }

void AdManager::ShowRewardAD() {
    if (CheckRewardVideoISloaded()) {
        rewardBasedVideoAd->Show();
    } else {
        RequestRewardedVideoAD();
    }
}

void AdManager::Bind(Reflect<AdManager>& type) {
    DROPLET_STATIC(instance);
    DROPLET_FIELD(lossesToDisplayAD);
    DROPLET_STATE(currentlossCount);
    DROPLET_STATE(appID);
    DROPLET_STATE(bannerADID);
    DROPLET_STATE(videoID);
    DROPLET_STATE(rewardedVideoID);
    DROPLET_OP(RequestBannerAD);
    DROPLET_OP(ShowBanner);
    DROPLET_OP(HideBanner);
    DROPLET_OP(DestroyBannerAD);
    DROPLET_OP(RequestVideoAd);
    DROPLET_OP(ShowVideoAD);
    DROPLET_OP(CheckToPLayAD);
    DROPLET_OP(RequestRewardedVideoAD);
    DROPLET_OP(ShowRewardAD);
}

}  // namespace droplet
