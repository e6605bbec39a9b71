#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace droplet {

template <class E>
class ReflectEnum;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are pixels, origin at the
// bottom-left corner.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
};

enum class KeyCode {
    Escape,
    LeftShift,
    Space,
    Return,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    W,
    A,
    S,
    D,
    Count
};
// The names scene files give the keys (see Reflect.h).
void Bind(ReflectEnum<KeyCode>& type);

// The input of the current frame: a snapshot taken at the start of the
// frame (the world's poll-input stage) from what the backend (window,
// browser, script or replay) reported since the last one. Game code reads
// it through these static calls; the event system reads it too and never
// takes input away from the game.
class Input {
public:
    // Mouse buttons: 0 primary, 1 secondary, 2 middle. Down and Up are true
    // only in the frame of the change; GetMouseButton while held.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    // Pixels, origin bottom-left.
    static Vec2 mousePosition();
    // False until a mouse has moved or pressed (headless runs, touch screens).
    static bool mousePresent();

    static int touchCount();
    static Touch GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);

    // "Horizontal" and "Vertical" (keys and gamepad, -1..1, smoothed), their
    // raw forms, and "Mouse X" / "Mouse Y" (mouse movement this frame).
    // An unknown axis name reads 0 with one log line.
    static float GetAxis(const std::string& name);
    static float GetAxisRaw(const std::string& name);
};

}  // namespace droplet
