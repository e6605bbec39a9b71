#pragma once

namespace droplet {

// A world's physics state, as the world sees it: something it owns and
// destroys after its objects, and nothing more. The physics layer defines
// what it holds (PhysicsScene) and makes it on first use, so the scene
// layer never depends on physics.
class WorldPhysics {
public:
    virtual ~WorldPhysics() = default;
};

}  // namespace droplet
