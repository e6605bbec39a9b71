#pragma once
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/WorldLocal.h"

namespace droplet {

// A world's physics: the collision world that its enabled collider and body
// components (in the world's registries) mirror into. Each world has its
// own, made on first use and dropped with the world's other system state.
struct PhysicsScene : WorldLocal {
    PhysicsWorld world;

    static PhysicsScene& Of(const World& world) { return WorldLocal::Of<PhysicsScene>(world); }
};

}  // namespace droplet
