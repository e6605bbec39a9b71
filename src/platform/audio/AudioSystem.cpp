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

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : output(std::move(backend)) {
    DROPLET_ASSERT(output != nullptr, "an audio system needs an output");
}

AudioSystem::~AudioSystem() {
    for (AudioSource* s : AudioSource::Enabled()) {
        if (s->backend != output.get()) continue;
        s->StopVoices();
        s->ForgetBackend(*output);
    }
}

std::unique_ptr<AudioBackend> AudioSystem::CreateBackend(bool headless) {
    if (headless) return std::make_unique<NullAudioBackend>();
    if (auto openAl = OpenOpenAlAudioBackend()) return openAl;
    Log::Write("audio: no output device; running silent");
    return std::make_unique<NullAudioBackend>();
}

void AudioSystem::Update(World& world) {
    output->Advance(world.time.deltaTime());

    AudioListener* listener = nullptr;
    int listeners = 0;
    for (AudioListener* l : AudioListener::Enabled()) {
        if (&l->world() != &world) continue;
        if (!listener) listener = l;
        ++listeners;
    }
    if (listeners > 1 && !warnedListeners) {
        Log::Write("audio: " + std::to_string(listeners) + " audio listeners are enabled; hearing from '" +
                   listener->name() + "'");
        warnedListeners = true;
    }
    output->SetListenerGain(listener ? 1.0f : 0.0f);
    Vec3 at = listener ? listener->transform().position() : Vec3(0, 0, 0);
    Quat facing = listener ? listener->transform().rotation() : Quat(1, 0, 0, 0);

    for (AudioSource* s : AudioSource::Enabled())
        if (&s->world() == &world) s->Sync(*output, at, facing);
}

}  // namespace droplet
