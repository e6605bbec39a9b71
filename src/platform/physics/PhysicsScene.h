#pragma once
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace droplet {

class Collider;
class Rigidbody;

// A world's physics: the collision world and the enabled collider and body
// components that mirror into it.
struct PhysicsScene {
    PhysicsWorld world;
    std::vector<Collider*> colliders;
    std::vector<Rigidbody*> bodies;
};

}  // namespace droplet
