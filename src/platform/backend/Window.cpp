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

namespace droplet {

namespace {
void OnGlfwError(int code, const char* text) {
    Log::Write("GLFW error " + std::to_string(code) + ": " + (text ? text : ""));
}

// Leaving the window lets go of everything held, as a phone does when the
// game loses focus, and what the game wrote is saved.
void OnFocus(GLFWwindow*, int focused) {
    if (focused) return;
    InputSystem::Main().Feed(InputEvent::ReleaseAll());
    PlayerPrefs::Save();
}

// Insets of view pixels (window coordinates, CSS pixels) in framebuffer pixels.
Vec4 InPixels(Vec4 insets, Vec2 pixelsPerViewPixel) {
    return insets * Vec4(pixelsPerViewPixel.x, pixelsPerViewPixel.y, pixelsPerViewPixel.x, pixelsPerViewPixel.y);
}
#ifdef __EMSCRIPTEN__
// The page may be closed or frozen without warning once it is hidden or
// being left: save then.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event && event->hidden) PlayerPrefs::Save();
    return EM_FALSE;
}
const char* OnLeave(int, const void*, void*) {
    PlayerPrefs::Save();
    return nullptr;  // no "leave this page?" question
}
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    PlayerPrefs::Save();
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
    glfwWindowHint(GLFW_SAMPLES, 4);  // smooth edges
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    window = glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (!window) {
        Log::Write("Window: no OpenGL ES 3.0 window could be made (is Mesa's EGL installed?)");
        glfwTerminate();
        return false;
    }
    safeInsets = settings.safeInsets;
    glfwMakeContextCurrent(window);
    glfwSetWindowFocusCallback(window, OnFocus);
#ifdef __EMSCRIPTEN__
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_beforeunload_callback(nullptr, OnLeave);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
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

void Window::UpdateScreen() {
    if (!window) return;
#ifdef __EMSCRIPTEN__
    // The page lays the canvas out with CSS; its drawing buffer follows at
    // the device's pixel density.
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    double ratio = emscripten_get_device_pixel_ratio();
    int w = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    int h = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size("#canvas", w, h);
    fbWidth = w;
    fbHeight = h;
    Vec4 insets(static_cast<float>(DropletSafeInset(0)), static_cast<float>(DropletSafeInset(1)),
                static_cast<float>(DropletSafeInset(2)), static_cast<float>(DropletSafeInset(3)));
    Screen::Set(w, h, static_cast<float>(96.0 * ratio),
                Screen::InsetArea(w, h, InPixels(insets, Vec2(static_cast<float>(ratio)))));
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
