#pragma once
#include <memory>

#include "platform/audio/AudioBackend.h"

namespace droplet {

class World;

// Connects a world's audio sources and listener to an output. The app owns
// one and calls Update from the world's present stage, once per frame.
class AudioSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> output);
    // Ends every sound it started.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The output for a run: the null backend when headless, else OpenAL,
    // falling back to the null backend (with a log line) when no device opens.
    static std::unique_ptr<AudioBackend> CreateBackend(bool headless);

    // Advances the output by the frame's time, sets the listener gain (0
    // without an enabled listener), starts requested sounds, pushes every
    // enabled source's fields and reads back what is playing.
    void Update(World& world);

    AudioBackend& backend() { return *output; }

private:
    std::unique_ptr<AudioBackend> output;
    bool warnedListeners = false;
};

}  // namespace droplet
