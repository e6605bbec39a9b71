#pragma once
#include <memory>
#include <string>

#include "platform/ads/AdTypes.h"

namespace droplet {

class AdObject;

// Where ads come from: the backend behind the ads layer. The game ships
// one, the built-in house network (HouseAdNetwork); a real ad network's SDK
// would be another class behind this interface, installed with
// MobileAds::UseNetwork.
//
// The ads layer calls it on the frame thread. A network raises every event
// with AdObject::Raise from its own delivery thread, never from inside the
// call that caused it.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    // Starts the network for the application identifier (once, before
    // the first load).
    virtual void Initialize(const std::string& appId) = 0;
    // Starts loading an ad for the object's format and ad-unit identifier;
    // Loaded or FailedToLoad follows. A network may set the creative now.
    virtual void Load(const std::shared_ptr<AdObject>& ad) = 0;
    // Raises event on ad as soon as it can (Opening when an ad went on the
    // screen, Closed when the player closed it).
    virtual void Raise(const std::shared_ptr<AdObject>& ad, AdEvent event) = 0;
    // Networks run on the app's frame clock (headless runs, where time is
    // simulated) wait for it: this moves it on by seconds and returns once
    // every event then due has been raised. Real-time networks ignore it.
    virtual void AdvanceFrameClock(double seconds) { (void)seconds; }
};

}  // namespace droplet
