#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdSettings.h"
#include "platform/core/Random.h"

namespace droplet {

// Which clock a network's latencies count on.
enum class AdClock {
    RealTime,    // the wall clock: windows and the web page
    FrameClock,  // the app's frame clock (AdvanceFrameClock): headless runs, which simulate time
};

// The built-in ad network: it serves the game's own promotions, in turn.
// Each load fills with the settings' fill rate, decided by a generator of
// its own (seeded, so a headless run fills the same way every time), and
// its Loaded or FailedToLoad comes latencySeconds after the load. Opening
// and Closed come at once.
//
// Events are raised from a delivery thread of the network's own, as an ad
// SDK's are: natively a worker thread; on the web (no threads) the
// browser's event loop (emscripten_async_call), outside any frame. On the
// frame clock, AdvanceFrameClock moves time on and waits until the worker
// has raised what is due (on the web it raises them itself, between
// frames), so a headless run sees its ad events at the same frames each
// time.
class HouseAdNetwork : public AdNetwork {
public:
    // The game's own promotions, served when the settings name none.
    static std::vector<AdCreative> GamePromotions();

    HouseAdNetwork(const HouseAdSettings& settings, AdClock clock);
    // Stops the delivery thread; events not raised yet are dropped.
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    void Initialize(const std::string& appId) override;
    void Load(const std::shared_ptr<AdObject>& ad) override;
    void Raise(const std::shared_ptr<AdObject>& ad, AdEvent event) override;
    void AdvanceFrameClock(double seconds) override;

    // Loads asked for since the network was made.
    int loadsStarted() const { return loads; }

private:
    struct Pending {
        double due;      // seconds on the network's clock
        uint64_t order;  // events due together go in the order they were posted
        std::shared_ptr<AdObject> ad;
        AdEvent event;
    };

    double Now() const;
    void Post(double due, const std::shared_ptr<AdObject>& ad, AdEvent event);
    // Whether the next event is due on the frame clock (lock held).
    bool FrameEventDue() const;
    void DeliverLoop();
#ifdef __EMSCRIPTEN__
    static void DeliverLater(void* pending);
#endif

    HouseAdSettings settings;
    AdClock clock;
    Random fills;
    size_t nextPromotion = 0;
    int loads = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

    mutable std::mutex mutex;
    std::condition_variable wake;  // the worker: something was posted, the clock moved, or stop
    std::condition_variable idle;  // AdvanceFrameClock: an event was raised
    std::vector<Pending> queue;    // by due time, then order
    uint64_t posted = 0;
    double frameNow = 0.0;
    bool delivering = false;
    bool stopping = false;
    std::thread worker;
};

}  // namespace droplet
