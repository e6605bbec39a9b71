#include "platform/app/EngineSystems.h"

#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace droplet {

void AttachEngineSystems(World& world) { Physics::Attach(world); }

}  // namespace droplet
