#pragma once
#include <cstdint>
#include <string>

namespace droplet {

class World;

// A hash of what a player could see of the world: every object of the loaded
// scenes (name, tag, layer, active flag, world pose, enabled components) in
// creation order. Poses are quantised (1e-4) so that the last-bit
// differences between standard libraries do not show.
class StateHash {
public:
    static uint64_t Of(const World& world);
    // The hash as 16 hex digits.
    static std::string Text(uint64_t hash);
};

}  // namespace droplet
