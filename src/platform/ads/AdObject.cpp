#include "platform/ads/AdObject.h"

#include "platform/ads/AdNetwork.h"
#include "platform/ads/MobileAds.h"

namespace droplet {

void AdObject::On(AdEvent event, Handler handler) {
    if (!handler) return;
    std::lock_guard<std::mutex> lock(handlersMutex);
    handlers.emplace_back(event, std::move(handler));
}

void AdObject::Raise(AdEvent event) {
    std::vector<Handler> toRun;
    {
        // The state changes under the lock that Destroy takes too, so a
        // destroyed ad never reads loaded again.
        std::lock_guard<std::mutex> lock(handlersMutex);
        if (IsDestroyed()) return;
        if (event == AdEvent::Loaded) loaded.store(true, std::memory_order_release);
        if (event == AdEvent::FailedToLoad) loaded.store(false, std::memory_order_release);
        for (const auto& [on, handler] : handlers)
            if (on == event) toRun.push_back(handler);
    }
    // Outside the lock: a handler may add handlers or ask for a new load.
    for (const Handler& handler : toRun) handler();
}

void AdObject::StartLoad() {
    if (IsDestroyed()) return;
    loaded.store(false, std::memory_order_release);
    MobileAds::network().Load(shared_from_this());
}

void AdObject::MarkDestroyed() {
    std::lock_guard<std::mutex> lock(handlersMutex);
    destroyed.store(true, std::memory_order_release);
    loaded.store(false, std::memory_order_release);
}

}  // namespace droplet
