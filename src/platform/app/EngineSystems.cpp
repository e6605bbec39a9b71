#include "platform/app/EngineSystems.h"

#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace droplet {

void AttachEngineSystems(World& world, SoundOutput sound) {
    InputSystem::Main().Attach(world);
    Physics::Attach(world);
    AnimatorSystem::Attach(world);
    AudioSystem::Attach(world, AudioSystem::CreateBackend(sound == SoundOutput::Null));
}

}  // namespace droplet
