#include "platform/backend/WindowLoop.h"

#include <cstdio>
#include <memory>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifdef __EMSCRIPTEN__
#include "platform/input/WebInput.h"
#else
#include "platform/input/GlfwInput.h"
#endif

#include "platform/app/AppFrame.h"
#include "platform/app/EngineSystems.h"
#include "platform/app/FramePacer.h"
#include "platform/backend/Window.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/GlRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/scene/World.h"

#ifdef __EMSCRIPTEN__
// What the page (and its browser test) can read: frames drawn, run over.
EM_JS(void, DropletSetFrame, (int frame), { Module['dropletFrame'] = frame; });
EM_JS(void, DropletSetDone, (), { Module['dropletDone'] = true; });
#endif

namespace droplet {

namespace {

// Everything a run needs; on the web it lives on the heap for the page's life.
struct RunState {
    WindowRun run;
    Window window;
    FrameProfile profile;  // before the world, which reports to it
    std::unique_ptr<World> world;
    std::unique_ptr<GlRenderDevice> device;
    std::unique_ptr<Renderer> renderer;
    FramePacer pacer;
    int frame = 0;
    bool screenshotWritten = false;
};

void PrintStats(const RunState& s) {
    std::printf("%s\n%s\n", s.renderer->StatsText().c_str(), s.profile.Text().c_str());
    Vec4 safe = Screen::safeArea();
    std::printf("screen %d x %d, safe area %.0f %.0f %.0f %.0f\n", Screen::width(), Screen::height(),
                static_cast<double>(safe.x), static_cast<double>(safe.y), static_cast<double>(safe.z),
                static_cast<double>(safe.w));
#ifndef NDEBUG
    std::printf("GL errors %d\n", s.device->errorCount());
#endif
    std::fflush(stdout);
}

bool WriteScreenshot(RunState& s) {
    std::vector<uint8_t> rgba;
    int w = s.window.framebufferWidth(), h = s.window.framebufferHeight();
    if (!s.device->ReadPixels(w, h, rgba)) Log::Write("WindowLoop: reading the frame back raised a GL error");
    if (!Screenshot::WritePng(s.run.screenshot, w, h, rgba)) return false;
    std::printf("screenshot %s (%d x %d)\n", s.run.screenshot.c_str(), w, h);
    return true;
}

bool Over(const RunState& s) { return s.window.ShouldClose() || (s.run.frames >= 0 && s.frame >= s.run.frames); }

// Steps the world by dt, draws and presents it (the screenshot is read
// before the last frame is presented).
void DrawFrame(RunState& s, float dt) {
    s.window.PollEvents();
    s.window.UpdateScreen();
    s.device->SetSamples(s.window.samples());
    AppFrame::Step(*s.world, dt);
    ++s.frame;
    if (Over(s) && !s.run.screenshot.empty() && !s.screenshotWritten) s.screenshotWritten = WriteScreenshot(s);
    s.window.SwapBuffers();
#ifdef __EMSCRIPTEN__
    DropletSetFrame(s.frame);
#endif
}

// One frame in real time; false once the run is over.
bool Frame(RunState& s) {
    if (Over(s)) return false;
#ifdef __EMSCRIPTEN__
    float dt = s.pacer.Wait(0);
    s.window.FrameTook(dt, s.world->time.targetFrameRate);
#else
    float dt = s.pacer.Wait(s.world->time.targetFrameRate);
#endif
    if (s.run.frameSeconds > 0.0f) dt = s.run.frameSeconds;
    DrawFrame(s, dt);
    return !Over(s);
}

int Finish(RunState& s) {
    if (s.run.stats) PrintStats(s);
    int rc = s.run.finish ? s.run.finish(*s.world, s.frame) : 0;
    if (!s.run.screenshot.empty() && !s.screenshotWritten) return 1;
    return rc;
}

#ifdef __EMSCRIPTEN__
void WebFrame(void* arg) {
    auto* s = static_cast<RunState*>(arg);
    if (!Frame(*s)) {
        emscripten_cancel_main_loop();
        Finish(*s);
        DropletSetDone();
    }
}
#endif

// Opens the window, the device and the renderer, then boots the world;
// 0 or an exit code.
int Start(RunState& s) {
    Window::Settings settings;
    settings.width = s.run.width;
    settings.height = s.run.height;
    settings.safeInsets = s.run.safeInsets;
    if (!s.window.Open(settings)) return 1;
#ifdef __EMSCRIPTEN__
    AttachWebInput("#canvas");
#else
    AttachGlfwInput(s.window.handle());
#endif
    s.device = std::make_unique<GlRenderDevice>();
    if (!s.device->Init()) return 1;
    s.renderer = std::make_unique<Renderer>(*s.device);
    s.renderer->Init(s.run.assets);
    s.world = std::make_unique<World>(s.run.seed);
    if (s.run.stats) s.world->stages.profile = &s.profile;
    if (s.run.boot)
        if (int rc = s.run.boot(*s.world)) return rc;
    AttachDrawing(*s.world, *s.renderer);
    return 0;
}

// The world goes before the GL objects its renderer used.
void Close(RunState& s) {
    s.world.reset();
    s.renderer.reset();
    s.device.reset();
}

}  // namespace

int WindowLoop::Run(const WindowRun& run) {
    auto state = std::make_unique<RunState>();
    RunState& s = *state;
    s.run = run;
    if (int rc = Start(s)) return rc;
#ifdef __EMSCRIPTEN__
    // The page owns the run from here: the state is never freed.
    emscripten_set_main_loop_arg(WebFrame, state.release(), 0, 1);
    return 0;
#else
    while (Frame(s)) {
    }
    // The window closed or the game quit: what it wrote is saved now.
    PlayerPrefs::Save();
    int rc = Finish(s);
    Close(s);
    return rc;
#endif
}

int WindowLoop::Drive(const WindowRun& run, float fixedDelta, const Script& script) {
    RunState s;
    s.run = run;
    s.run.frames = -1;
    if (int rc = Start(s)) return rc;
    // Once the window is closed the script runs on without drawing.
    auto step = [&s, fixedDelta] {
        if (s.window.ShouldClose()) {
            AppFrame::Step(*s.world, fixedDelta);
            return false;
        }
        s.pacer.Wait(s.world->time.targetFrameRate);
        DrawFrame(s, fixedDelta);
        return !s.window.ShouldClose();
    };
    int rc = script(*s.world, step);
    if (!s.run.screenshot.empty()) {
        // One more frame, read back as it is drawn.
        s.run.frames = s.frame + 1;
        DrawFrame(s, fixedDelta);
        if (!s.screenshotWritten && rc == 0) rc = 1;
    }
    if (s.run.stats) PrintStats(s);
    Close(s);
    return rc;
}

}  // namespace droplet
