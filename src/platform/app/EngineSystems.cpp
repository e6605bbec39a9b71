#include "platform/app/EngineSystems.h"

#include <memory>

#include "platform/anim/AnimatorSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

namespace {

// The audio output lives as long as the world's present stage holds it.
void AttachAudio(World& world, SoundOutput sound) {
    auto audio = std::make_shared<AudioSystem>(AudioSystem::CreateBackend(sound == SoundOutput::Null));
    auto before = world.stages.present;
    world.stages.present = [&world, audio, before] {
        if (before) before();
        audio->Update(world);
    };
}

}  // namespace

void AttachEngineSystems(World& world, SoundOutput sound) {
    InputSystem::Main().Attach(world);
    Physics::Attach(world);
    AnimatorSystem::Attach(world);
    AttachAudio(world, sound);
}

void AttachDrawing(World& world, Renderer& renderer) {
    renderer.Attach(world);
    // The interface puts its list ahead of the stage, so it is built first.
    UiSystem::Attach(world, &Renderer::SubmitUi);
}

}  // namespace droplet
