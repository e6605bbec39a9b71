#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Math.h"

namespace droplet {

class World;

// How a window run goes.
struct WindowRun {
    uint32_t seed = 1;
    int width = 540;         // window size in screen coordinates
    int height = 960;
    std::string assets;      // asset folder (the font is baked from it before the scene loads)
    int frames = -1;         // stop after this many frames; -1: until the window closes
    std::string screenshot;  // write the last frame here as PNG
    bool stats = false;      // print draw calls and triangles per frame at the end
    Vec4 safeInsets{0.0f};   // window edges kept clear (Window::Settings::safeInsets)
    // Each frame steps the world by this many seconds however long it took
    // (a game clock that counts frames, for tests); 0: by the real time.
    float frameSeconds = 0.0f;
    // Loads the first scene into the new world (after the window exists,
    // so Screen holds the real size); returns 0 or an exit code.
    std::function<int(World&)> boot;
    // Called once the run ends, with the world and the frames run; returns
    // 0 or an exit code.
    std::function<int(World&, int)> finish;
};

// The window run mode: opens the window, then every frame polls events,
// steps the world by the FramePacer's real time (the browser's animation
// frames on the web), draws it and presents it. Ends on the window's close
// button, Application::Quit(), or after run.frames frames.
class WindowLoop {
public:
    // Natively: returns the exit code when the run ends. On the web: starts
    // the animation-frame loop and does not return to the caller.
    static int Run(const WindowRun& run);

    // Native only: a run whose frames a script drives. After run.boot,
    // script gets the world and a step that runs one frame of fixedDelta
    // seconds (events, the world, drawing, presenting, paced to the
    // world's frame-rate target so a viewer can follow; only the world once
    // the window is closed) and returns whether the window is still open.
    // With run.screenshot, one more frame is drawn after the script and
    // written there. The script's result is the exit code; the
    // window closes when it returns.
    using Script = std::function<int(World&, const std::function<bool()>& step)>;
    static int Drive(const WindowRun& run, float fixedDelta, const Script& script);
};

}  // namespace droplet
