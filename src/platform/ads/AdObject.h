#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdTypes.h"
#include "platform/core/Math.h"

namespace droplet {

// What an ad shows: one of the promotions the network serves.
struct AdCreative {
    std::string title;
    std::string text;
    Color color{0.15f, 0.45f, 0.85f, 1.0f};  // the ad's background
};

// The part every ad object shares (BannerView, InterstitialAd and
// RewardBasedVideoAd): its format and ad-unit identifier, whether an ad is
// loaded, and its event handlers.
//
// Threads: the game calls the operations on the frame thread. The network
// raises events on its own delivery thread (a worker thread natively, the
// browser's event loop on the web), so handlers run there, never inside a
// frame: a handler that touches game state must hand its work to the frame
// thread first. IsLoaded may be asked from any thread.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    using Handler = std::function<void()>;

    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    AdFormat format() const { return adFormat; }
    const std::string& adUnitId() const { return unitId; }

    // Adds a handler for event; handlers of one event run in the order
    // they were added, each time the event is raised.
    void On(AdEvent event, Handler handler);
    // True once a load has succeeded, until the ad is shown or destroyed.
    bool IsLoaded() const { return loaded.load(std::memory_order_acquire); }
    // True once Destroy ran (banners and interstitials).
    bool IsDestroyed() const { return destroyed.load(std::memory_order_acquire); }

    // For networks, from their delivery thread: Loaded marks the ad loaded
    // and FailedToLoad not loaded, then the event's handlers run. A destroyed
    // ad raises nothing.
    void Raise(AdEvent event);

    // For networks, on the frame thread: what the next show puts on the
    // screen, chosen when the load starts.
    void SetCreative(AdCreative value) { adCreative = std::move(value); }
    const AdCreative& creative() const { return adCreative; }

protected:
    AdObject(AdFormat format, std::string adUnitId) : adFormat(format), unitId(std::move(adUnitId)) {}

    // Starts a load through the network: the ad is not loaded until its
    // Loaded event. Does nothing once destroyed.
    void StartLoad();
    // Takes the loaded ad for a show: true when one was loaded (it is not
    // any more).
    bool TakeLoaded() { return loaded.exchange(false, std::memory_order_acq_rel); }
    // Marks the ad destroyed: no more events, loads or shows.
    void MarkDestroyed();
    void SetUnitId(std::string id) { unitId = std::move(id); }

private:
    const AdFormat adFormat;
    std::string unitId;
    AdCreative adCreative;
    std::atomic<bool> loaded{false};
    std::atomic<bool> destroyed{false};
    std::mutex handlersMutex;
    std::vector<std::pair<AdEvent, Handler>> handlers;
};

}  // namespace droplet
