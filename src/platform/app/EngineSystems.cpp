#include "platform/app/EngineSystems.h"

#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

void AttachEngineSystems(World& world, SoundOutput sound) {
    InputSystem::Main().Attach(world);
    Physics::Attach(world);
    AnimatorSystem::Attach(world);
    AudioSystem::Attach(world, AudioSystem::CreateBackend(sound == SoundOutput::Null));
}

void AttachDrawing(World& world, Renderer& renderer) {
    renderer.Attach(world);
    // The interface builds its list in its own stage, just before drawing.
    UiSystem::Attach(world, [&renderer](const UiDrawList& list) { renderer.SubmitUi(list); });
}

}  // namespace droplet
