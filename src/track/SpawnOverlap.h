#pragma once
#include "platform/core/Math.h"

namespace droplet {

class World;

// The start-up check of holes and pickups: what they were placed on top of.
class SpawnOverlap {
public:
    static constexpr float RADIUS = 0.5f;
    // Layers 0, 2 and 3: the mask value 13.
    static constexpr unsigned LAYER_MASK = 13u;

    // Finds every collider, triggers included, within RADIUS of at on the
    // layers of LAYER_MASK. When there is any, logs "power at (x.x, y.y,
    // z.z) intersects with N" and then each one's object name on a line of
    // its own, in the order found. Returns N.
    static int Report(World& world, const Vec3& at);
};

}  // namespace droplet
