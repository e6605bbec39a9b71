#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

// Turns the first finger (or the primary mouse button) into one-frame
// events: a tap when a press begins, and a swipe in one of four directions
// as soon as the pointer has travelled more than DEADZONE pixels from where
// it went down. At most one swipe fires per press. On desktop the arrow keys
// and W / A / S / D raise the matching swipe too, once per key press. The
// player motor reads them through Instance.
class MobileInput : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<MobileInput>& type);

    static constexpr float DEADZONE = 100.0f;
    static inline Ref<MobileInput> Instance;

    bool tap = false;
    bool swipeLeft = false;
    bool swipeRight = false;
    bool swipeUp = false;
    bool swipeDown = false;
    Vec2 swipeDelta{0, 0};
    Vec2 startTouch{0, 0};
    bool isDragging = false;

    bool Tap() const { return tap; }
    Vec2 SwipeDelta() const { return swipeDelta; }
    bool SwipeLeft() const { return swipeLeft; }
    bool SwipeRight() const { return swipeRight; }
    bool SwipeUp() const { return swipeUp; }
    bool SwipeDown() const { return swipeDown; }

    void Awake() override;
    void Update() override;

private:
    void Reset();
    // Arrow keys and WASD pressed this frame add their swipe.
    void ReadKeys();
};

}  // namespace droplet
