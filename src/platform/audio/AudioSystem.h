#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/scene/ComponentRegistry.h"

namespace droplet {

class World;
class AudioSource;
class AudioListener;

// Connects one world's audio sources and listener to an output, in the
// world's present-audio stage, once per frame.
class AudioSystem {
public:
    // Ends every sound it started.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Makes output the world's sound: the world's present-audio stage owns
    // the new system, and a system that stage had before goes (ending its
    // sounds). The reference lasts until then or until the world goes; the
    // output lives as long as the system or whoever else holds it.
    static AudioSystem& Attach(World& world, std::shared_ptr<AudioBackend> output);

    // The output for a run: the null backend when headless, else OpenAL,
    // falling back to the null backend (with a log line) when no device opens.
    static std::unique_ptr<AudioBackend> CreateBackend(bool headless);

    // One present-audio stage: advances the output by the frame's time, sets
    // the listener gain (0 without an enabled listener), starts requested
    // sounds, pushes every enabled source's fields and reads back what is
    // playing.
    void Update();

    AudioBackend& backend() { return *output; }

private:
    AudioSystem(World& world, std::shared_ptr<AudioBackend> output);

    World& world;
    const ComponentRegistry<AudioSource>& sources;
    const ComponentRegistry<AudioListener>& listeners;
    std::shared_ptr<AudioBackend> output;
    bool warnedListeners = false;
};

}  // namespace droplet
