#include "platform/app/EngineSystems.h"

#include <memory>

#include "platform/anim/AnimatorSystem.h"
#include "platform/app/AdOverlay.h"
#include "platform/app/AppFrame.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

void AttachAudio(World& world, std::unique_ptr<AudioBackend> output) {
    // The output lives as long as the world's present stage holds it.
    auto audio = std::make_shared<AudioSystem>(std::move(output));
    auto before = world.stages.present;
    world.stages.present = [&world, audio, before] {
        if (before) before();
        // Under a full-screen ad the game is suspended, and silent.
        if (AppFrame::Suspended()) {
            audio->backend().SetListenerGain(0.0f);
            return;
        }
        audio->Update(world);
    };
}

void AttachEngineSystems(World& world, SoundOutput sound) {
    InputSystem::Main().Attach(world);
    Physics::Attach(world);
    AnimatorSystem::Attach(world);
    AttachAudio(world, AudioSystem::CreateBackend(sound == SoundOutput::Null));
}

void AttachDrawing(World& world, Renderer& renderer) {
    renderer.Attach(world);
    // The interface puts its list ahead of the stage, so it is built first.
    // The ads go on top of the game's interface.
    UiSystem::Attach(world, [](const UiDrawList& list) {
        if (!AdOverlay::Showing()) return Renderer::SubmitUi(list);
        UiDrawList withAds = list;
        AdOverlay::AppendTo(withAds);
        Renderer::SubmitUi(withAds);
    });
}

}  // namespace droplet
