/*
 * Answers the game's static input queries from the InputFrame of the process-wide InputSystem.
 * Buttons, keys and touches are range-checked and then read straight from that frame, while axes
 * go by name through InputSystem::Axis. Polling rewrites the frame, so queries made between two
 * polls agree with each other.
 */
#include "platform/input/Input.h"

#include "platform/core/Assert.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Reflect.h"

namespace droplet {

namespace {

const InputFrame& Frame() { return InputSystem::Main().frame(); }

size_t Button(int button) {
    // Checked before the cast, because a negative int would become a huge index.
    DROPLET_ASSERT(button >= 0 && button < InputFrame::MOUSE_BUTTONS, "mouse buttons are 0, 1 and 2");
    return static_cast<size_t>(button);
}

size_t Key(KeyCode key) {
    // Count is the size of the key arrays, not a key, so it is rejected too.
    DROPLET_ASSERT(static_cast<int>(key) >= 0 && key < KeyCode::Count, "not a KeyCode");
    return static_cast<size_t>(key);
}

}  // namespace

void Bind(ReflectEnum<KeyCode>& type) {
    DROPLET_VALUE(Escape);
    DROPLET_VALUE(LeftShift);
    DROPLET_VALUE(Space);
    DROPLET_VALUE(Return);
    DROPLET_VALUE(LeftArrow);
    DROPLET_VALUE(RightArrow);
    DROPLET_VALUE(UpArrow);
    DROPLET_VALUE(DownArrow);
    DROPLET_VALUE(W);
    DROPLET_VALUE(A);
    DROPLET_VALUE(S);
    DROPLET_VALUE(D);
}

bool Input::GetMouseButtonDown(int button) { return Frame().buttonDown[Button(button)]; }
bool Input::GetMouseButtonUp(int button) { return Frame().buttonUp[Button(button)]; }
bool Input::GetMouseButton(int button) { return Frame().buttonHeld[Button(button)]; }
Vec2 Input::mousePosition() { return Frame().mousePosition; }

bool Input::mousePresent() { return Frame().mousePresent; }

int Input::touchCount() { return static_cast<int>(Frame().touches.size()); }

Touch Input::GetTouch(int index) {
    DROPLET_ASSERT(index >= 0 && index < touchCount(), "touch index out of range: check Input::touchCount()");
    // Returned by value, so the caller's Touch survives the next poll, which rebuilds the touch
    // list.
    return Frame().touches[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) { return Frame().keyDown[Key(key)]; }
bool Input::GetKeyUp(KeyCode key) { return Frame().keyUp[Key(key)]; }
bool Input::GetKey(KeyCode key) { return Frame().keyHeld[Key(key)]; }

float Input::GetAxis(const std::string& name) { return InputSystem::Main().Axis(name, false); }
float Input::GetAxisRaw(const std::string& name) { return InputSystem::Main().Axis(name, true); }

}  // namespace droplet
