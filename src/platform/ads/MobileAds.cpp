/*
 * Keeps the serving network and its start-up identifier in one process-wide state, made on first
 * use. A silent network fills any gap, so callers of network() need no null check.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/AdNetwork.h"

namespace droplet {

namespace {

// No network at all: nothing loads and nothing is raised.
class SilentNetwork : public AdNetwork {
public:
    void Initialize(const std::string&) override {}
    void Load(const std::shared_ptr<AdObject>&) override {}
    void Raise(const std::shared_ptr<AdObject>&, AdEvent) override {}
};

struct AdsState {
    std::shared_ptr<AdNetwork> network = std::make_shared<SilentNetwork>();
    std::string appId;
    bool initialized = false;
};

AdsState& State() {
    static AdsState state;
    return state;
}

}  // namespace

void MobileAds::Initialize(const std::string& appId) {
    AdsState& s = State();
    // The flag is tested too: a first call with an empty identifier must still start the network.
    if (s.initialized && s.appId == appId) return;
    s.appId = appId;
    s.initialized = true;
    s.network->Initialize(appId);
}

const std::string& MobileAds::appId() { return State().appId; }

void MobileAds::UseNetwork(std::shared_ptr<AdNetwork> network) {
    AdsState& s = State();
    s.network = network ? std::move(network) : std::make_shared<SilentNetwork>();
    // The new network has not been started, so even an unchanged identifier must reach it.
    s.initialized = false;
}

AdNetwork& MobileAds::network() { return *State().network; }

}  // namespace droplet
