#pragma once
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/WorldLocal.h"

namespace droplet {

class Collider;

// A world's physics: the collision world that its enabled collider and body
// components mirror into, and the colliders changed since physics last saw
// them. Each world has its own, made on first use and dropped with the
// world's other system state.
struct PhysicsScene : WorldLocal {
    PhysicsWorld world;
    // Enabled colliders whose transform, layer or values changed since the
    // last sync, each once, in no order.
    std::vector<Collider*> changed;
    // Counts enablings: a collider's number orders it among the enabled ones.
    uint64_t enablings = 0;

    static PhysicsScene& Of(const World& world) { return WorldLocal::Of<PhysicsScene>(world); }
};

}  // namespace droplet
