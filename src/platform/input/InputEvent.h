#pragma once
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace droplet {

// One thing a backend (window, browser, script or replay) reported. Events
// queue in the input system and apply, in order, at the next poll.
struct InputEvent {
    enum class Kind {
        MouseButton,  // code: button 0..2; down
        MouseMove,    // position: pixels, origin bottom-left
        Key,          // code: KeyCode; down
        Touch,        // code: finger id; phase; position (pixels, bottom-left)
        Stick,        // code: 0 Horizontal, 1 Vertical; value -1..1 (before the dead zone)
        ReleaseAll,   // focus lost: every held button and key goes up, every finger is canceled
    };

    Kind kind = Kind::MouseMove;
    int code = 0;
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};
    float value = 0.0f;

    bool operator==(const InputEvent&) const = default;

    static InputEvent MouseButton(int button, bool down) { return {Kind::MouseButton, button, down}; }
    static InputEvent MouseMove(Vec2 position) {
        InputEvent e{Kind::MouseMove};
        e.position = position;
        return e;
    }
    static InputEvent Key(KeyCode key, bool down) { return {Kind::Key, static_cast<int>(key), down}; }
    static InputEvent Touch(int fingerId, TouchPhase phase, Vec2 position) {
        return {Kind::Touch, fingerId, false, phase, position};
    }
    static InputEvent Stick(int axis, float value) {
        InputEvent e{Kind::Stick, axis};
        e.value = value;
        return e;
    }
    static InputEvent ReleaseAll() { return {Kind::ReleaseAll}; }
};

}  // namespace droplet
