#include "platform/app/EngineSystems.h"

#include <functional>

#include "platform/anim/AnimatorSystem.h"
#include "platform/app/AdOverlay.h"
#include "platform/app/AppFrame.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

void AttachAudio(World& world, std::unique_ptr<AudioBackend> output) {
    std::shared_ptr<AudioBackend> sound = std::move(output);
    AudioSystem::Attach(world, sound);
    // The stage's system lives on in play. Under a full-screen ad the game
    // is suspended, and silent; so is a game that cannot be seen.
    std::function<void()> play = world.stages.Get(FrameStage::PresentAudio);
    world.stages.Set(FrameStage::PresentAudio, [play, sound] {
        if (AppFrame::Suspended() || !Application::visible()) {
            sound->SetListenerGain(0.0f);
            return;
        }
        play();
    });
}

void AttachEngineSystems(World& world, SoundOutput sound) {
    InputSystem::Main().Attach(world);
    Physics::Attach(world);
    AnimatorSystem::Attach(world);
    AttachAudio(world, AudioSystem::CreateBackend(sound == SoundOutput::Null));
}

void AttachDrawing(World& world, Renderer& renderer) {
    renderer.Attach(world);
    // The interface builds its list in its own stage, just before drawing.
    // The ads go on top of the game's interface.
    UiSystem::Attach(world, [&renderer](const UiDrawList& list) {
        if (!AdOverlay::Showing()) return renderer.SubmitUi(list);
        UiDrawList withAds = list;
        AdOverlay::AppendTo(withAds);
        renderer.SubmitUi(withAds);
    });
}

}  // namespace droplet
