#include "platform/physics/PhysicsScene.h"

#include <memory>

#include "platform/scene/World.h"

namespace droplet {

PhysicsScene& PhysicsScene::Of(World& world) {
    // Only this layer fills the slot, so what is there is a PhysicsScene.
    if (!world.physics) world.physics = std::make_unique<PhysicsScene>();
    return static_cast<PhysicsScene&>(*world.physics);
}

}  // namespace droplet
