#pragma once
#include <vector>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/WorldPhysics.h"

namespace droplet {

class Collider;
class Rigidbody;
class World;

// A world's physics: the collision world and the enabled collider and body
// components that mirror into it. The world owns it; it is made on first use.
struct PhysicsScene : WorldPhysics {
    PhysicsWorld world;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;

    // The world's physics, made now if it has none yet.
    static PhysicsScene& Of(World& world);
};

}  // namespace droplet
