#pragma once
#include <memory>
#include <string>

namespace droplet {

class AdNetwork;

// The ads layer's entry point: which network serves the ads, and its
// start-up with the application identifier. Frame thread only.
class MobileAds {
public:
    // Starts the installed network for appId. A second call with the same
    // identifier does nothing; another identifier starts it again.
    static void Initialize(const std::string& appId);
    // The identifier of the last Initialize; empty before.
    static const std::string& appId();

    // Installs the network that serves every later load (the app does it at
    // start-up). Null installs one that never fills and raises nothing, as
    // does the state before any call. The old network goes, with whatever
    // it had not raised yet.
    static void UseNetwork(std::shared_ptr<AdNetwork> network);
    static AdNetwork& network();
};

}  // namespace droplet
