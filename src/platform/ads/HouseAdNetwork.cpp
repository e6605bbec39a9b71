/*
 * Serves promotions in turn, decides each load by a random draw and delivers the events later, in
 * order of due time. Load and Raise post to a queue; a worker thread sleeps until the front entry
 * is due and raises it with the mutex released. Web builds have no worker and deliver from a
 * browser callback or from AdvanceFrameClock. The mutex guards the queue, the frame time and the
 * delivering flag; wake signals new work or time, idle the end of a delivery.
 */
#include "platform/ads/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/AdObject.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace droplet {

std::vector<AdCreative> HouseAdNetwork::GamePromotions() {
    return {
        {"Droplet Run", "Roll, jump and slam through every level. How many water balls can you keep?",
         Color{0.12f, 0.42f, 0.86f, 1.0f}},
        {"Next level waiting", "Win a level to open the next one in the level browser.",
         Color{0.10f, 0.55f, 0.45f, 1.0f}},
        {"Shields up", "Pick up a shield and roll straight through the clay walls for a few seconds.",
         Color{0.62f, 0.30f, 0.78f, 1.0f}},
    };
}

HouseAdNetwork::HouseAdNetwork(const HouseAdSettings& value, AdClock clockKind)
    : settings(value), clock(clockKind), fills(value.seed) {
    // Load indexes this list and takes a remainder by its size, so it must not be empty.
    if (settings.promotions.empty()) settings.promotions = GamePromotions();
#ifndef __EMSCRIPTEN__
    worker = std::thread([this] { DeliverLoop(); });
#endif
}

// Events still queued are dropped, but a handler already running is waited for by the join.
HouseAdNetwork::~HouseAdNetwork() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
}

void HouseAdNetwork::Initialize(const std::string&) {
    // The house network needs no account: every identifier is served.
}

// Takes the mutex itself under the frame clock, so a caller must not hold it already.
double HouseAdNetwork::Now() const {
    if (clock == AdClock::FrameClock) {
        std::lock_guard<std::mutex> lock(mutex);
        return frameNow;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HouseAdNetwork::Load(const std::shared_ptr<AdObject>& ad) {
    if (!ad) return;
    ++loads;
    ad->SetCreative(settings.promotions[nextPromotion]);
    nextPromotion = (nextPromotion + 1) % settings.promotions.size();
    // A fill rate of 1 always fills and 0 never does: Value() takes both ends.
    const float draw = fills.Value();
    const bool filled = settings.fillRate >= 1.0f || (settings.fillRate > 0.0f && draw < settings.fillRate);
    Post(Now() + settings.latencySeconds, ad, filled ? AdEvent::Loaded : AdEvent::FailedToLoad);
}

// Due at once, yet still posted, so handlers do not run inside the caller.
void HouseAdNetwork::Raise(const std::shared_ptr<AdObject>& ad, AdEvent event) {
    if (ad) Post(Now(), ad, event);
}

void HouseAdNetwork::Post(double due, const std::shared_ptr<AdObject>& ad, AdEvent event) {
#ifdef __EMSCRIPTEN__
    if (clock == AdClock::RealTime) {
        // The browser raises it from its event loop, after the frame.
        auto* pending = new Pending{due, 0, ad, event};
        const int ms = static_cast<int>(std::lround(std::max(0.0, due - Now()) * 1000.0));
        emscripten_async_call(&HouseAdNetwork::DeliverLater, pending, ms);
        return;
    }
#endif
    {
        std::lock_guard<std::mutex> lock(mutex);
        Pending p{due, posted++, ad, event};
        // Keeps the queue sorted by due time, then by posting order: of two events due at 2.0 the
        // first posted goes first, and a later one due at 1.5 passes both.
        auto at = std::upper_bound(queue.begin(), queue.end(), p, [](const Pending& a, const Pending& b) {
            return a.due < b.due || (a.due == b.due && a.order < b.order);
        });
        queue.insert(at, std::move(p));
    }
    wake.notify_all();
}

// Reads the queue and the frame time without locking, so the caller must hold the mutex.
bool HouseAdNetwork::FrameEventDue() const { return !queue.empty() && queue.front().due <= frameNow; }

void HouseAdNetwork::AdvanceFrameClock(double seconds) {
    if (clock != AdClock::FrameClock) return;
    std::unique_lock<std::mutex> lock(mutex);
    frameNow += std::max(0.0, seconds);
#ifdef __EMSCRIPTEN__
    // No threads: raise what is due here, between frames.
    while (FrameEventDue()) {
        Pending p = std::move(queue.front());
        queue.erase(queue.begin());
        // A handler may post again, which locks this same mutex; whatever it posts as due now is
        // raised by a later turn of the loop.
        lock.unlock();
        p.ad->Raise(p.event);
        lock.lock();
    }
#else
    // Most frames nothing is due: the worker sleeps on.
    if (!delivering && !FrameEventDue()) return;
    wake.notify_all();
    // Handlers may post more that is due at once; wait for those too.
    idle.wait(lock, [this] { return !delivering && !FrameEventDue(); });
#endif
}

// Each wait is followed by a fresh look at everything, since a wake-up may mean a stop, an earlier
// entry, moved time or nothing at all.
void HouseAdNetwork::DeliverLoop() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        if (queue.empty()) {
            wake.wait(lock);
            continue;
        }
        if (clock == AdClock::FrameClock) {
            if (!FrameEventDue()) {
                wake.wait(lock);
                continue;
            }
        } else {
            const auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(queue.front().due));
            if (std::chrono::steady_clock::now() < due) {
                wake.wait_until(lock, due);
                continue;
            }
        }
        Pending p = std::move(queue.front());
        queue.erase(queue.begin());
        // Set before unlocking; otherwise AdvanceFrameClock could find the queue empty and return
        // while the handler still runs.
        delivering = true;
        lock.unlock();
        p.ad->Raise(p.event);
        // Lets go of the ad while unlocked, so if this was the last owner its destructor runs
        // without the mutex.
        p.ad.reset();
        lock.lock();
        delivering = false;
        idle.notify_all();
    }
}

#ifdef __EMSCRIPTEN__
void HouseAdNetwork::DeliverLater(void* arg) {
    // Takes back ownership of the entry Post allocated, which is freed after this single callback.
    std::unique_ptr<Pending> pending(static_cast<Pending*>(arg));
    pending->ad->Raise(pending->event);
}
#endif

}  // namespace droplet
