#pragma once
#include <string>

#include "platform/input/Input.h"

namespace droplet {

class InputSystem;

// Input from code: tests and the driver play a user through it. Each call
// reports one thing to the input system, as a window or browser would; it
// shows in the snapshot of the next frame (see InputSystem for what happens
// when a control changes twice before a frame). Positions are pixels,
// origin bottom-left.
class ScriptedInput {
public:
    // Feeds the process's input system unless told otherwise.
    ScriptedInput();
    explicit ScriptedInput(InputSystem& target);

    // Moves the mouse to (x, y), then presses the button there.
    void PressMouse(float x, float y, int button = 0);
    void MoveMouse(float x, float y);
    // Releases the button where the mouse is.
    void ReleaseMouse(int button = 0);
    // Moves to (x, y), then releases the button there.
    void ReleaseMouse(float x, float y, int button = 0);

    // A finger's report. Began, Moved and Ended / Canceled are what a touch
    // screen sends; Stationary only repeats the position.
    void Touch(int fingerId, TouchPhase phase, float x, float y);

    void Key(KeyCode key, bool down);

    // The gamepad stick behind "Horizontal" or "Vertical", -1..1. Other names
    // are logged and ignored.
    void SetAxis(const std::string& name, float value);

    // As when the window loses focus: everything held goes up, fingers are
    // canceled.
    void ReleaseAll();

private:
    InputSystem& system;
};

}  // namespace droplet
