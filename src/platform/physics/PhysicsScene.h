#pragma once
#include "platform/physics/PhysicsWorld.h"

namespace droplet {

// A world's physics: the collision world that its enabled collider and body
// components (in the world's registries) mirror into.
struct PhysicsScene {
    PhysicsWorld world;
};

}  // namespace droplet
