#pragma once
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace droplet {

class AdObject;
class BannerView;

// What the ads show on the screen: the banners that are shown and loaded,
// and at most one full-screen ad (an interstitial or the rewarded video)
// with its close button. The app draws it over the game, suspends the
// game's frames while a full-screen ad is up, runs its clock and hands it
// the player's presses (platform/app/AppFrame). One per process; frame
// thread only.
//
// Geometry is in screen pixels, origin bottom-left, for the current Screen;
// density-independent units convert with DensityFactor.
class AdScreen {
public:
    // A full-screen ad's timings, from the network's settings.
    struct Timings {
        float interstitialCloseAfter = 3.0f;  // seconds before the close button appears
        float rewardedVideoLength = 5.0f;     // the video's countdown, seconds; then it can be closed
    };

    static AdScreen& Main();

    // Pixels per density-independent unit: dpi / 160 rounded to the nearest
    // integer, halves to the even neighbour (400 dpi gives 2, 480 gives 3).
    // Below 80 dpi this is 0.
    static int DensityFactor(float dpi);

    void SetTimings(const Timings& value) { timings = value; }
    const Timings& timing() const { return timings; }

    // Banners register when made and leave when destroyed (BannerView).
    void AddBanner(const std::shared_ptr<BannerView>& banner);
    void RemoveBanner(const BannerView* banner);
    // The banners on the screen now (shown, loaded, not destroyed), oldest
    // first.
    std::vector<std::shared_ptr<BannerView>> VisibleBanners() const;
    // A banner's rectangle {x, y, width, height} at the bottom, centred, or
    // at its explicit position. An explicit position that would put part of
    // it off the screen moves it back: centred across (a window narrower than
    // the display), onto the screen up and down. At least 1 pixel per unit.
    static Vec4 BannerRect(const BannerView& banner);

    // Puts a loaded full-screen ad up (InterstitialAd::Show,
    // RewardBasedVideoAd::Show) and raises its Opening.
    void Present(const std::shared_ptr<AdObject>& ad);
    bool FullScreenUp() const { return fullScreen != nullptr; }
    // The ad that is up, or null.
    const AdObject* fullScreenAd() const { return fullScreen.get(); }
    bool showsRewardedVideo() const;
    // Seconds the full-screen ad has been up (its clock: Advance).
    float secondsShown() const { return shown; }
    // The rewarded video's countdown: whole seconds left, rounded up; 0 for
    // an interstitial and once the video has played.
    int SecondsLeft() const;
    // The close button is there: a few seconds into an interstitial, at
    // the end of the rewarded video's countdown.
    bool CanClose() const;
    // The close button's rectangle {x, y, width, height}, top right.
    static Vec4 CloseButtonRect();

    // Moves the full-screen ad's clock on, and raises Opening for each
    // banner that has just appeared on the screen.
    void Advance(float seconds);
    // A press (pixels): on the close button while it is there, it closes
    // the full-screen ad and returns true.
    bool Press(Vec2 point);
    // Takes the full-screen ad down and raises its Closed.
    void Close();

    // Takes everything off the screen without raising events (tests, a
    // new run).
    void Reset();

private:
    std::vector<std::weak_ptr<BannerView>> banners;
    std::shared_ptr<AdObject> fullScreen;
    float shown = 0.0f;
    Timings timings;
};

}  // namespace droplet
