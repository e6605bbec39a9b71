#include "platform/backend/Window.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PlayerPrefs.h"

#ifdef __EMSCRIPTEN__
// Whether the page has the input focus, and whether it is hidden.
// clang-format off
EM_JS(int, DropletPageHasFocus, (), { return document.hasFocus() ? 1 : 0; });
EM_JS(int, DropletPageHidden, (), { return document.hidden ? 1 : 0; });
// Whether the page wants smoothed edges (multisampling), which a WebGL
// context fixes when it is made: the page leaves it out on dense screens,
// where it costs the most and shows the least.
EM_JS(int, DropletMultisample, (), { return Module['dropletMultisample'] === false ? 0 : 1; });
// The page asks for the full density whatever the frames' lengths
// (droplet.html?fixedscale: checks of exact buffer sizes).
EM_JS(int, DropletFixedScale, (), { return Module['dropletFixedScale'] ? 1 : 0; });
// clang-format on
#endif

namespace droplet {

namespace {
void OnGlfwError(int code, const char* text) {
    Log::Write("GLFW error " + std::to_string(code) + ": " + (text ? text : ""));
}

#ifndef __EMSCRIPTEN__
// Leaving the window lets go of everything held, as a phone does when the
// game loses focus, pauses a level run (Application::focused) and saves
// what the game wrote.
void OnFocus(GLFWwindow*, int focused) {
    Application::SetFocused(focused != 0);
    if (focused) return;
    InputSystem::Main().Feed(InputEvent::ReleaseAll());
    PlayerPrefs::Save();
}

// A minimised window is silent.
void OnIconify(GLFWwindow*, int iconified) { Application::SetVisible(iconified == 0); }
#endif

// Insets of view pixels (window coordinates, CSS pixels) in framebuffer pixels.
Vec4 InPixels(Vec4 insets, Vec2 pixelsPerViewPixel) {
    return insets * Vec4(pixelsPerViewPixel.x, pixelsPerViewPixel.y, pixelsPerViewPixel.x, pixelsPerViewPixel.y);
}
#ifdef __EMSCRIPTEN__
// The page may be closed or frozen without warning once it is hidden or
// being left: save then. A hidden page (another tab, another app) has lost
// the player as a window losing focus has.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (!event) return EM_FALSE;
    Application::SetVisible(!event->hidden);
    Application::SetFocused(!event->hidden && DropletPageHasFocus());
    if (event->hidden) PlayerPrefs::Save();
    return EM_FALSE;
}
const char* OnLeave(int, const void*, void*) {
    PlayerPrefs::Save();
    return nullptr;  // no "leave this page?" question
}
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    Application::SetFocused(false);
    PlayerPrefs::Save();
    return EM_FALSE;
}
EM_BOOL OnWindowFocus(int, const EmscriptenFocusEvent*, void*) {
    Application::SetFocused(!DropletPageHidden());
    return EM_FALSE;
}
#endif
}  // namespace

#ifdef __EMSCRIPTEN__
// The page measures env(safe-area-inset-*) against the canvas (CSS pixels:
// left, top, right, bottom) into Module.dropletSafeArea; zeros without it.
EM_JS(double, DropletSafeInset, (int side), {
    var a = Module['dropletSafeArea'];
    return a && a.length == 4 ? +a[side] || 0 : 0;
});
#endif

Window::~Window() {
    if (window) {
        glfwDestroyWindow(window);
        glfwTerminate();
    }
}

bool Window::Open(const Settings& settings) {
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) {
        Log::Write("Window: GLFW cannot start (no display? set DISPLAY, or run with --headless)");
        return false;
    }
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
#ifndef __EMSCRIPTEN__
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
#ifdef __EMSCRIPTEN__
    // The canvas has one sample: the device multisamples in a target of its
    // own, which the render scale can turn off (see samples()).
    glfwWindowHint(GLFW_SAMPLES, 0);
    renderScale = RenderScale(DropletMultisample() != 0);
#else
    glfwWindowHint(GLFW_SAMPLES, SAMPLES);  // smooth edges, in the window's own buffer
#endif
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    window = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (!window) {
        Log::Write("Window: no OpenGL ES 3.0 window could be made (is Mesa's EGL installed?)");
        glfwTerminate();
        return false;
    }
    safeInsets = settings.safeInsets;
    glfwMakeContextCurrent(window);
#ifdef __EMSCRIPTEN__
    // A page hidden before its first frame starts without the player.
    Application::SetVisible(!DropletPageHidden());
    Application::SetFocused(!DropletPageHidden());
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnLeave);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnWindowFocus);
#else
    glfwSetWindowFocusCallback(window, OnFocus);
    glfwSetWindowIconifyCallback(window, OnIconify);
#endif
#ifndef __EMSCRIPTEN__
    glfwSwapInterval(0);  // FramePacer paces the frames
#endif
    UpdateScreen();
    return true;
}

bool Window::ShouldClose() const { return Application::quitRequested() || (window && glfwWindowShouldClose(window)); }

void Window::PollEvents() { glfwPollEvents(); }

void Window::SwapBuffers() {
    if (window) glfwSwapBuffers(window);
}

void Window::FrameTook(float seconds, int targetFps) {
#ifdef __EMSCRIPTEN__
    if (DropletFixedScale()) return;
    if (renderScale.Frame(seconds, targetFps))
        Log::Write("Window: render scale " + std::to_string(renderScale.scale()).substr(0, 5) +
                   (renderScale.multisample() ? ", multisampled" : ""));
#else
    (void)seconds;
    (void)targetFps;
#endif
}

void Window::UpdateScreen() {
    if (!window) return;
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out with CSS; its drawing buffer follows at
    // the device's pixel density.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    // The screen the game sees is at the device's density (at most
    // MAX_PIXEL_RATIO); the drawing buffer is that times the render scale,
    // and the page stretches it over the canvas.
    double ratio = std::min(emscripten_get_device_pixel_ratio(), MAX_PIXEL_RATIO);
    const double longest = std::max(cssWidth, cssHeight) * ratio;
    if (longest > MAX_CANVAS_SIDE) {
        if (!saidCanvasLimit)
            Log::Write("Window: a " + std::to_string(std::lround(cssWidth)) + " x " +
                       std::to_string(std::lround(cssHeight)) + " canvas draws at most " +
                       std::to_string(MAX_CANVAS_SIDE) + " pixels a side");
        saidCanvasLimit = true;
        ratio *= MAX_CANVAS_SIDE / longest;
    }
    const auto pixels = [](double css, double r) {
        return std::clamp(static_cast<int>(std::lround(css * r)), 1, MAX_CANVAS_SIDE);
    };
    const int w = pixels(cssWidth, ratio), h = pixels(cssHeight, ratio);
    const double drawn = ratio * renderScale.scale();
    const int bw = pixels(cssWidth, drawn), bh = pixels(cssHeight, drawn);
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    if (cw != bw || ch != bh) emscripten_set_canvas_element_size("#canvas", bw, bh);
    fbWidth = bw;
    fbHeight = bh;
    Vec4 insets(static_cast<float>(DropletSafeInset(0)), static_cast<float>(DropletSafeInset(1)),
                static_cast<float>(DropletSafeInset(2)), static_cast<float>(DropletSafeInset(3)));
    Screen::Set(w, h, static_cast<float>(96.0 * ratio),
                Screen::InsetArea(w, h, InPixels(insets, Vec2(static_cast<float>(ratio)))));
    Screen::SetDrawingBuffer(bw, bh);
    Screen::SetNativeSize(Vec2(static_cast<float>(w), static_cast<float>(h)));
#else
    glfwGetFramebufferSize(window, &fbWidth, &fbHeight);
    fbWidth = std::max(1, fbWidth);
    fbHeight = std::max(1, fbHeight);
    float dpi = 96.0f;
    float sx = 1.0f, sy = 1.0f;
    glfwGetWindowContentScale(window, &sx, &sy);
    dpi *= sx > 0.0f ? sx : 1.0f;
    int windowWidth = 1, windowHeight = 1;
    glfwGetWindowSize(window, &windowWidth, &windowHeight);
    Vec2 pixelsPerWindowPixel(static_cast<float>(fbWidth) / static_cast<float>(std::max(1, windowWidth)),
                              static_cast<float>(fbHeight) / static_cast<float>(std::max(1, windowHeight)));
    Screen::Set(fbWidth, fbHeight, dpi,
                Screen::InsetArea(fbWidth, fbHeight, InPixels(safeInsets, pixelsPerWindowPixel)));
    if (GLFWmonitor* monitor = glfwGetPrimaryMonitor())
        if (const GLFWvidmode* mode = glfwGetVideoMode(monitor))
            Screen::SetNativeSize(Vec2(static_cast<float>(mode->width), static_cast<float>(mode->height)));
#endif
}

}  // namespace droplet
