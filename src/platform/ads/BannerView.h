#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdObject.h"
#include "platform/ads/AdTypes.h"

namespace droplet {

// A banner: a strip drawn over the game (AdScreen keeps the ones on the
// screen). Frame thread only, but for AdObject's thread-safe parts.
class BannerView : public AdObject {
public:
    // A banner for the ad unit, of size, at position; not loaded, not shown.
    static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView() override;

    // Starts loading a banner ad. Failed loads are not retried.
    void LoadAd(const AdRequest& request);
    // Shows the banner: it is on the screen whenever it is also loaded.
    void Show();
    void Hide();
    // Takes the banner off the screen for good; it raises no more events.
    // A second call does nothing.
    void Destroy();

    bool visible() const { return shown; }
    AdSize size() const { return adSize; }
    AdPosition position() const { return adPosition; }

    // For AdScreen: the banner's Opening has been raised (once, when it
    // first appears on the screen).
    bool openingRaised = false;

private:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);

    AdSize adSize;
    AdPosition adPosition;
    bool shown = false;
};

}  // namespace droplet
