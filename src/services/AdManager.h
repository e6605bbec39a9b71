#pragma once
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class BannerView;
class InterstitialAd;
class RewardBasedVideoAd;

// The game's one contact with the ads layer (platform/ads): the menu's and
// the pause panel's banner, an interstitial after every few lost runs, and
// the rewarded video that pays for a revive. It lives on the persistent
// services object (assets/prefabs/services.json, made by the app before the
// first scene) and survives every scene load; a second one, in a scene
// loaded later, destroys its own object.
//
// It keeps one banner, one interstitial and the shared rewarded video, and
// reloads each as soon as it has been used. The ads' events arrive on the
// network's delivery thread; their handlers only queue them, and the queue
// is drained on the frame thread in Update, so log lines and reloads happen
// at the next frame step and the frame code never meets an ad object while
// it is being replaced.
class AdManager : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<AdManager>& type);

    // The registered manager; empty once its object is gone.
    static inline Ref<AdManager> instance;

    // Designer field: an interstitial is attempted when the loss count
    // exceeds this number (2: on the 3rd, 6th, 9th... run-ending death).
    int lossesToDisplayAD = 2;

private:
    int currentlossCount = 0;  // losses since the last attempt; memory only
    std::string appID;         // the ad network's application identifier (settings)

public:
    // The current banner, if one was made (null after DestroyBannerAD).
    std::shared_ptr<BannerView> bannerView;

private:
    std::string bannerADID;  // ad-unit identifiers, from the settings
    // Set by DestroyBannerAD, cleared by a request: a level that wakes with
    // the services (a run started at a level) drops the banner before the
    // start would make the first one.
    bool bannerDismissed = false;
    std::shared_ptr<InterstitialAd> videoInterstitialAd;
    std::string videoID;
    RewardBasedVideoAd* rewardBasedVideoAd = nullptr;  // the shared object, taken at start
    std::string rewardedVideoID;

public:
    AdManager();
    ~AdManager() override;

    // Registers as instance, or destroys its own object when another
    // manager is registered; then survives scene loads.
    void Awake() override;
    // Starts the ad network with appID and preloads an interstitial, the
    // rewarded video and a banner.
    void Start() override;
    // Handles the ads' queued events: log lines and reloads.
    void Update() override;
    // Destroys the banner, if there is one (also when the object goes).
    void OnDisable() override;

    // Replaces the banner with a new standard banner (at the bottom, or at
    // an explicit position when the screen is not the display's native
    // height), loads it and shows it. Called by the menu's start and the
    // pause.
    void RequestBannerAD();
    // Show / hide / destroy the existing banner; nothing without one. A
    // destroyed banner is dropped, so it is never destroyed twice.
    void ShowBanner();
    void HideBanner();
    void DestroyBannerAD();
    // Makes and loads a new interstitial in place of the current one.
    void RequestVideoAd();
    // Shows the interstitial if one is loaded ("PLay Video"), else loads a
    // new one ("no availble Video").
    void ShowVideoAD();
    // Counts a lost run; once the count exceeds lossesToDisplayAD it tries
    // an interstitial (ShowVideoAD) and starts counting again from 0.
    // Called at every death that ends a run.
    void CheckToPLayAD();
    // Loads the shared rewarded video for rewardedVideoID.
    void RequestRewardedVideoAD();
    // Whether a rewarded video is ready to pay for a revive.
    bool CheckRewardVideoISloaded() const;
    // Shows the rewarded video if one is loaded, else asks for a new one.
    // Reports nothing back: the revive panel revives right after.
    void ShowRewardAD();

    // Banner sizes and positions are density-independent units; the
    // density factor is the screen's dpi / 160, rounded to the nearest
    // integer with halves to the even neighbour (AdScreen::DensityFactor).
    // size / factor, truncated toward zero; 0 on a screen below 80 dpi
    // (factor 0).
    static int PixelsToBannerSize(int size);
    // size * factor.
    static int BannerSizeToPixels(int size);

    // Losses counted since the last interstitial attempt.
    int lossCount() const { return currentlossCount; }

private:
    struct Notices;
    void Drain();
    std::shared_ptr<Notices> notices;
    bool rewardedHandlerAttached = false;
};

}  // namespace droplet
