#pragma once
#include <memory>

namespace droplet {

class AudioBackend;
class Renderer;
class World;

// How a run makes its sound.
enum class SoundOutput {
    Null,    // keeps each source's playing state by time; no device
    Device,  // OpenAL's default device, or the null output when none opens
};

// Hooks the engine's per-frame systems (input, physics, animation and
// audio) into a world's frame stages. The app and the test fixture call it
// once per world; drawing (Renderer::Attach) may attach before or after.
// While a full-screen ad suspends the game (AppFrame) the sound output is
// silent.
void AttachEngineSystems(World& world, SoundOutput sound = SoundOutput::Null);

// Makes the world's present-audio stage play the world's sound through
// output (AudioSystem::Attach); silent while a full-screen ad suspends
// the game. AttachEngineSystems does it with the run's output; tests may
// with their own. Call once per world.
void AttachAudio(World& world, std::unique_ptr<AudioBackend> output);

// Makes the world's present stage draw through renderer: the interface
// builds its draw list, the ads on the screen go on top of it (AdOverlay),
// then the renderer draws the frame with it on top.
// The renderer must outlive the world's frames. Call once per world.
void AttachDrawing(World& world, Renderer& renderer);

}  // namespace droplet
