#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace droplet {

class World;

// Feeds values into a state hash (FNV-1a over their bytes). Numbers are
// quantised (1e-4) so that the last-bit differences between standard
// libraries do not show.
class StateHasher {
public:
    void Int(int64_t v);
    void Number(float v);
    void Vector(const Vec3& v);
    void Text(const std::string& s);
    uint64_t value() const { return h; }

private:
    void Bytes(const void* data, size_t n);
    uint64_t h = 1469598103934665603ull;
};

// A hash of what a player could see of the world: every object of the loaded
// scenes (name, tag, layer, active flag, world pose, enabled components) in
// creation order, and what each component adds of its own
// (Component::HashState: a score, a clock).
class StateHash {
public:
    static uint64_t Of(const World& world);
    // The hash as 16 hex digits.
    static std::string Text(uint64_t hash);
};

}  // namespace droplet
