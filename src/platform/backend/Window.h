#pragma once
#include <string>

#include "platform/app/RenderScale.h"
#include "platform/core/Math.h"

struct GLFWwindow;

namespace droplet {

// The game's window and its OpenGL ES 3.0 context (GLFW 3.3 through EGL;
// on the web, Emscripten's GLFW over a WebGL2 canvas). One at a time; the
// context is current on the calling thread from Open to destruction.
class Window {
public:
    struct Settings {
        int width = 540;  // window size in screen coordinates (portrait, phone-like)
        int height = 960;
        std::string title = "Droplet Run";
        // Edges the interface keeps clear of, as a phone's notch and rounded
        // corners would ask: left, top, right, bottom, window pixels. Natively
        // the only source of a safe area; on the web the page's
        // env(safe-area-inset-*) is used instead.
        Vec4 safeInsets{0.0f};
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current. Logs the reason and
    // returns false when there is no display or no GLES 3.0 context.
    bool Open(const Settings& settings);
    bool Open() { return Open(Settings{}); }
    // True once the window's close button was pressed or the game asked to
    // quit (Application::Quit()).
    bool ShouldClose() const;
    void PollEvents();
    void SwapBuffers();
    // Reads the drawable size (framebuffer pixels, which exceed the window
    // size on high-density screens; on the web, the canvas's CSS size times
    // the device pixel ratio) and the safe area within it, and hands them to
    // Screen::Set.
    void UpdateScreen();
    // On the web: one frame took seconds at a frame-rate target of
    // targetFps; the drawing buffer follows the render scale (RenderScale)
    // from the next UpdateScreen. Natively nothing.
    void FrameTook(float seconds, int targetFps);
    // The page's drawing buffer is at most this many pixels a side (beyond
    // it a browser shrinks the buffer on its own, or fails).
    static constexpr int MAX_CANVAS_SIDE = 4096;
    // The page draws at most at this device pixel ratio: beyond it a phone's
    // pixels are too small to tell apart and cost as much as any other.
    static constexpr double MAX_PIXEL_RATIO = 2.0;
    // Samples per pixel the device's frames draw with now (0: none of its
    // own). On the web: SAMPLES unless the page asks for none, turned off
    // first by the render scale when frames run long. Natively the window's
    // own buffer is multisampled and the device adds none.
    static constexpr int SAMPLES = 4;
    int samples() const { return renderScale.multisample() ? SAMPLES : 0; }
    int framebufferWidth() const { return fbWidth; }
    int framebufferHeight() const { return fbHeight; }
    GLFWwindow* handle() const { return window; }

private:
    GLFWwindow* window = nullptr;
    int fbWidth = 1;
    int fbHeight = 1;
    Vec4 safeInsets{0.0f};
    RenderScale renderScale;
    bool saidCanvasLimit = false;
};

}  // namespace droplet
