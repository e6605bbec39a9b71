#pragma once
#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

#include "platform/scene/FrameProfile.h"

namespace droplet {

// The engine systems' places in a frame (World::Step), in the order they
// run there, whatever order the systems were attached in.
enum class FrameStage {
    PollInput,         // after time advances: the frame's input snapshot
    Physics,           // after pending Starts: colliders, trigger events, loose pieces
    Animate,           // after routines: animators
    PresentInterface,  // after a requested scene load: the interface's draw list
    PresentRender,     // drawing
    PresentAudio,      // sound
};

// One system per stage of a world's frame. Setting a stage replaces the
// system it had (which is released then), so attaching twice is harmless.
class FrameStages {
public:
    static constexpr size_t COUNT = static_cast<size_t>(FrameStage::PresentAudio) + 1;

    void Set(FrameStage stage, std::function<void()> system) { systems[Index(stage)] = std::move(system); }
    void Clear(FrameStage stage) { systems[Index(stage)] = nullptr; }
    // The stage's system (empty without one), to wrap in another.
    const std::function<void()>& Get(FrameStage stage) const { return systems[Index(stage)]; }
    // Releases every stage's system.
    void Clear() { systems = {}; }
    bool Has(FrameStage stage) const { return static_cast<bool>(systems[Index(stage)]); }
    // Runs the stage's system, if it has one; timed into profile when set.
    void Run(FrameStage stage) const {
        const auto& system = systems[Index(stage)];
        if (!system) return;
        if (!profile) {
            system();
            return;
        }
        auto start = std::chrono::steady_clock::now();
        system();
        profile->AddStage(stage, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }

    // Where the world's frames report their time (`--stats`), or null. The
    // profile must outlive the frames that report to it.
    FrameProfile* profile = nullptr;

private:
    static size_t Index(FrameStage stage) { return static_cast<size_t>(stage); }
    std::array<std::function<void()>, COUNT> systems;
};

}  // namespace droplet
