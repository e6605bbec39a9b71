/*
 * Turns GLFW window callbacks and gamepad state into InputEvents for the process-wide InputSystem.
 * The mouse and key callbacks first call the callback that was installed before them, then feed an
 * event that waits in the queue until the next poll. The gamepad has no callback here: a poller
 * registered by the first attach reads it when the input system polls. The handlers share one set
 * of kept callbacks, so this state describes a single attached window.
 */
#ifndef __EMSCRIPTEN__
#include "platform/input/GlfwInput.h"

#include <GLFW/glfw3.h>

#include "platform/core/Screen.h"
#include "platform/input/GamepadStick.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"

namespace droplet {

namespace {

GLFWwindow* attached = nullptr;
GLFWmousebuttonfun previousButton = nullptr;
GLFWcursorposfun previousCursor = nullptr;
GLFWkeyfun previousKey = nullptr;
GamepadStick gamepad;

// GLFW: 0 left, 1 right, 2 middle, as ours.
void OnButton(GLFWwindow* window, int button, int action, int mods) {
    if (previousButton) previousButton(window, button, action, mods);
    // Feed asserts that a button is 0, 1 or 2, so GLFW's extra buttons have to stop here.
    if (button < 0 || button > 2 || (action != GLFW_PRESS && action != GLFW_RELEASE)) return;
    InputSystem::Main().Feed(InputEvent::MouseButton(button, action == GLFW_PRESS));
}

void OnCursor(GLFWwindow* window, double x, double y) {
    if (previousCursor) previousCursor(window, x, y);
    int ww = 0, wh = 0;
    glfwGetWindowSize(window, &ww, &wh);
    Vec2 p = Screen::PixelsFromTopLeft(Vec2(static_cast<float>(x), static_cast<float>(y)),
                                       Vec2(static_cast<float>(ww), static_cast<float>(wh)));
    InputSystem::Main().Feed(InputEvent::MouseMove(p));
}

bool MapKey(int key, KeyCode& out) {
    switch (key) {
        case GLFW_KEY_ESCAPE: out = KeyCode::Escape; return true;
        case GLFW_KEY_LEFT_SHIFT: out = KeyCode::LeftShift; return true;
        case GLFW_KEY_SPACE: out = KeyCode::Space; return true;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER: out = KeyCode::Return; return true;
        case GLFW_KEY_LEFT: out = KeyCode::LeftArrow; return true;
        case GLFW_KEY_RIGHT: out = KeyCode::RightArrow; return true;
        case GLFW_KEY_UP: out = KeyCode::UpArrow; return true;
        case GLFW_KEY_DOWN: out = KeyCode::DownArrow; return true;
        case GLFW_KEY_W: out = KeyCode::W; return true;
        case GLFW_KEY_A: out = KeyCode::A; return true;
        case GLFW_KEY_S: out = KeyCode::S; return true;
        case GLFW_KEY_D: out = KeyCode::D; return true;
        default: return false;
    }
}

void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods) {
    if (previousKey) previousKey(window, key, scancode, action, mods);
    KeyCode code{};
    // A held key stays held until its release, so repeats carry nothing new. Past this line the
    // action is a press or a release.
    if (action == GLFW_REPEAT || !MapKey(key, code)) return;
    InputSystem::Main().Feed(InputEvent::Key(code, action == GLFW_PRESS));
}

// The first connected gamepad (GLFW's mapping).
void PollGamepad() {
    for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        GLFWgamepadstate state;
        if (!glfwJoystickIsGamepad(jid) || !glfwGetGamepadState(jid, &state)) continue;
        const unsigned char* b = state.buttons;
        GamepadState pad;
        // GLFW reports a stick pushed up as negative Y, and the value is handed on without
        // flipping it.
        pad.stick = Vec2(state.axes[GLFW_GAMEPAD_AXIS_LEFT_X], state.axes[GLFW_GAMEPAD_AXIS_LEFT_Y]);
        pad.left = b[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] == GLFW_PRESS;
        pad.right = b[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] == GLFW_PRESS;
        pad.up = b[GLFW_GAMEPAD_BUTTON_DPAD_UP] == GLFW_PRESS;
        pad.down = b[GLFW_GAMEPAD_BUTTON_DPAD_DOWN] == GLFW_PRESS;
        gamepad.Update(&pad, InputSystem::Main());
        return;
    }
    // Null reports that no slot answered in this poll; without the call a disconnected pad would
    // go unreported.
    gamepad.Update(nullptr, InputSystem::Main());
}

}  // namespace

void AttachGlfwInput(GLFWwindow* window) {
    // Attaching the same window twice would store OnButton as its own predecessor, and the call
    // through previousButton would then recurse without end.
    if (!window || window == attached) return;
    // Registered for the first window only: a second registration would read the pad twice per
    // poll.
    if (!attached) InputSystem::Main().AddDevicePoller(PollGamepad);
    attached = window;
    previousButton = glfwSetMouseButtonCallback(window, OnButton);
    previousCursor = glfwSetCursorPosCallback(window, OnCursor);
    previousKey = glfwSetKeyCallback(window, OnKey);
}

}  // namespace droplet
#endif
