/*
 * Turns scripted calls into InputEvents and feeds them straight to the target system, keeping no
 * input state of its own. Calls that pair a position with a button rely on arrival order, so the
 * move goes in first.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/core/Log.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"

namespace droplet {

ScriptedInput::ScriptedInput() : system(InputSystem::Main()) {}
ScriptedInput::ScriptedInput(InputSystem& target) : system(target) {}

// With the order swapped, the move would follow a button change and wait a frame, and the press
// would read at the old position.
void ScriptedInput::PressMouse(float x, float y, int button) {
    MoveMouse(x, y);
    system.Feed(InputEvent::MouseButton(button, true));
}

void ScriptedInput::MoveMouse(float x, float y) { system.Feed(InputEvent::MouseMove({x, y})); }

void ScriptedInput::ReleaseMouse(int button) { system.Feed(InputEvent::MouseButton(button, false)); }

void ScriptedInput::ReleaseMouse(float x, float y, int button) {
    MoveMouse(x, y);
    ReleaseMouse(button);
}

void ScriptedInput::Touch(int fingerId, TouchPhase phase, float x, float y) {
    system.Feed(InputEvent::Touch(fingerId, phase, {x, y}));
}

void ScriptedInput::Key(KeyCode key, bool down) { system.Feed(InputEvent::Key(key, down)); }

// The value goes on as given, with no clamping to -1..1 here.
void ScriptedInput::SetAxis(const std::string& name, float value) {
    if (name == "Horizontal") {
        system.Feed(InputEvent::Stick(0, value));
    } else if (name == "Vertical") {
        system.Feed(InputEvent::Stick(1, value));
    } else {
        Log::Write("ScriptedInput: SetAxis('" + name + "'): only Horizontal and Vertical have a stick to set");
    }
}

void ScriptedInput::ReleaseAll() { system.Feed(InputEvent::ReleaseAll()); }

}  // namespace droplet
