/*
 * Drives a world's sources from its present-audio stage. Attach hands the system to that stage's
 * callback, and each Update moves the output's clock on, takes the first listener, sets the gain
 * and then syncs the sources against that listener's pose. On destruction the system detaches its
 * output from the sources that use it.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/OpenAlAudioBackend.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace droplet {

AudioSystem::AudioSystem(World& owner, std::shared_ptr<AudioBackend> backend)
    : world(owner),
      sources(ComponentRegistry<AudioSource>::Of(owner)),
      listeners(ComponentRegistry<AudioListener>::Of(owner)),
      output(std::move(backend)) {
    DROPLET_ASSERT(output != nullptr, "an audio system needs an output");
}

AudioSystem::~AudioSystem() {
    sources.ForEach([this](AudioSource& s) {
        // A source may already have moved to another system's output, and its voices there must
        // keep playing.
        if (s.backend != output.get()) return;
        s.StopVoices();
        s.ForgetBackend(*output);
    });
}

AudioSystem& AudioSystem::Attach(World& world, std::shared_ptr<AudioBackend> output) {
    std::shared_ptr<AudioSystem> system(new AudioSystem(world, std::move(output)));
    AudioSystem& attached = *system;
    // Once Attach returns, the callback's shared_ptr is the sole owner, so dropping the callback
    // destroys the system.
    world.stages.Set(FrameStage::PresentAudio, [system] { system->Update(); });
    return attached;
}

std::unique_ptr<AudioBackend> AudioSystem::CreateBackend(bool headless) {
    if (headless) return std::make_unique<NullAudioBackend>();
    if (auto openAl = OpenOpenAlAudioBackend()) return openAl;
    Log::Write("audio: no output device; running silent");
    return std::make_unique<NullAudioBackend>();
}

void AudioSystem::Update() {
    // Runs before the syncs, so that voices ending in this frame are read back as finished and new
    // ones are not advanced by time they did not play.
    output->Advance(world.time.deltaTime());

    AudioListener* listener = listeners.First();
    if (listeners.size() > 1 && !warnedListeners) {
        Log::Write("audio: " + std::to_string(listeners.size()) + " audio listeners are enabled; hearing from '" +
                   listener->name() + "'");
        warnedListeners = true;
    }
    output->SetListenerGain(listener ? 1.0f : 0.0f);
    Vec3 at = listener ? listener->transform().position() : Vec3(0, 0, 0);
    Quat facing = listener ? listener->transform().rotation() : Quat(1, 0, 0, 0);

    sources.ForEach([&](AudioSource& s) { s.Sync(*output, at, facing); });
}

}  // namespace droplet
