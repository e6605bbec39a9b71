/*
 * Bridges browser events to InputSystem::Main() through Emscripten's HTML5 callbacks.
 * AttachWebInput registers the handlers once; each then translates its DOM event into InputEvents
 * and feeds them at once, leaving the frame logic to the input system. Browsers send no events for
 * stick movement, so PollGamepad runs as a device poller instead. The touch and blur handlers
 * share the finger acting as the mouse: a touch start claims that role, and the finger's end, its
 * cancel or a window blur frees it.
 */
#ifdef __EMSCRIPTEN__
#include "platform/input/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>
#include <string>

#include "platform/core/Screen.h"
#include "platform/input/GamepadStick.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"

namespace droplet {

namespace {

std::string canvas;
bool attached = false;
long mouseFinger = -1;  // the finger that drives mouse button 0, -1 when none
GamepadStick gamepad;

// CSS pixels relative to the canvas to drawing-buffer pixels, origin
// bottom-left.
Vec2 ToPixels(long targetX, long targetY) {
    // Asked for at every event, so a canvas the page has resized maps by its present size.
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size(canvas.c_str(), &cssW, &cssH);
    return Screen::PixelsFromTopLeft(Vec2(static_cast<float>(targetX), static_cast<float>(targetY)),
                                     Vec2(static_cast<float>(cssW), static_cast<float>(cssH)));
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    TouchPhase phase = TouchPhase::Moved;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = TouchPhase::Began;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = TouchPhase::Ended;
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = TouchPhase::Canceled;
    InputSystem& input = InputSystem::Main();
    // The event can also list fingers that did nothing, up to the 32 that Emscripten's array
    // holds. Without the isChanged test, lifting one finger would end the others too.
    for (int i = 0; i < e->numTouches && i < 32; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        Vec2 p = ToPixels(t.targetX, t.targetY);
        input.Feed(InputEvent::Touch(static_cast<int>(t.identifier), phase, p));
        // Only a finger that begins while the role is free becomes the mouse. With fingers 5 and 7
        // down in that order, 5 drives it; when 5 lifts, 7 does not take over, but the next finger
        // to begin does.
        if (phase == TouchPhase::Began && mouseFinger < 0) {
            mouseFinger = t.identifier;
            input.Feed(InputEvent::MouseMove(p));
            input.Feed(InputEvent::MouseButton(0, true));
        } else if (t.identifier == mouseFinger) {
            input.Feed(InputEvent::MouseMove(p));
            if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
                input.Feed(InputEvent::MouseButton(0, false));
                mouseFinger = -1;
            }
        }
    }
    return EM_TRUE;  // no emulated mouse events, no scrolling or zooming
}

// DOM: 0 left, 1 middle, 2 right; ours: 0 left, 1 right, 2 middle.
int MapButton(unsigned short domButton) {
    if (domButton == 1) return 2;
    if (domButton == 2) return 1;
    return domButton == 0 ? 0 : -1;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    InputSystem& input = InputSystem::Main();
    int button = MapButton(e->button);
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
        // This callback sits on the window, so targetX and targetY are not relative to the canvas
        // and no position is fed.
        if (button >= 0) input.Feed(InputEvent::MouseButton(button, false));
        return EM_FALSE;
    }
    input.Feed(InputEvent::MouseMove(ToPixels(e->targetX, e->targetY)));
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && button >= 0) input.Feed(InputEvent::MouseButton(button, true));
    return EM_FALSE;
}

bool MapKey(const char* code, KeyCode& out) {
    static const struct {
        const char* code;
        KeyCode key;
    } TABLE[] = {{"Escape", KeyCode::Escape},
                 {"ShiftLeft", KeyCode::LeftShift},
                 {"Space", KeyCode::Space},
                 {"Enter", KeyCode::Return},
                 {"NumpadEnter", KeyCode::Return},
                 {"ArrowLeft", KeyCode::LeftArrow},
                 {"ArrowRight", KeyCode::RightArrow},
                 {"ArrowUp", KeyCode::UpArrow},
                 {"ArrowDown", KeyCode::DownArrow},
                 {"KeyW", KeyCode::W},
                 {"KeyA", KeyCode::A},
                 {"KeyS", KeyCode::S},
                 {"KeyD", KeyCode::D}};
    for (const auto& row : TABLE)
        if (std::strcmp(code, row.code) == 0) {
            out = row.key;
            return true;
        }
    return false;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    KeyCode key{};
    if (!MapKey(e->code, key)) return EM_FALSE;
    // Auto-repeat is not fed, as the key is already held, yet the event is still consumed so that
    // a held arrow does not scroll either.
    if (!e->repeat) InputSystem::Main().Feed(InputEvent::Key(key, type == EMSCRIPTEN_EVENT_KEYDOWN));
    return EM_TRUE;  // arrows and space do not scroll the page
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    // ReleaseAll cancels the fingers, so the role is freed with them. A stale id here would keep
    // new touches from driving the mouse if that finger's end never arrived.
    mouseFinger = -1;
    InputSystem::Main().Feed(InputEvent::ReleaseAll());
    return EM_FALSE;
}

// The first connected gamepad (the standard mapping: axes 0/1 the left
// stick, buttons 12..15 the d-pad up, down, left, right).
void PollGamepad() {
    // The count and status calls below read from this sample, so it comes first.
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count; ++i) {
            EmscriptenGamepadEvent e;
            if (emscripten_get_gamepad_status(i, &e) != EMSCRIPTEN_RESULT_SUCCESS || !e.connected || e.numAxes < 2)
                continue;
            GamepadState pad;
            pad.stick = Vec2(static_cast<float>(e.axis[0]), static_cast<float>(e.axis[1]));
            // Button 15 is the highest index read; a pad with fewer than 16 buttons gives its
            // stick only.
            if (e.numButtons > 15) {
                pad.up = e.digitalButton[12];
                pad.down = e.digitalButton[13];
                pad.left = e.digitalButton[14];
                pad.right = e.digitalButton[15];
            }
            gamepad.Update(&pad, InputSystem::Main());
            return;
        }
    }
    // Reached when sampling failed or no pad qualified, so gamepad gets an update at every poll,
    // with null for no pad.
    gamepad.Update(nullptr, InputSystem::Main());
}

}  // namespace

void AttachWebInput(const char* canvasSelector) {
    // A second call does nothing, even with another selector. Running on would add PollGamepad
    // again, and device pollers stay until the process ends.
    if (attached) return;
    attached = true;
    canvas = canvasSelector ? canvasSelector : "#canvas";
    const char* c = canvas.c_str();
    emscripten_set_touchstart_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(c, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(c, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(c, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBlur);
    InputSystem::Main().AddDevicePoller(PollGamepad);
}

}  // namespace droplet
#endif
