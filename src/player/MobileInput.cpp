/*
 * Update clears the event flags, takes presses and releases from mouse and first touch, turns the
 * drag since startTouch into at most one swipe, and adds the keys last. The flags stay set until
 * the next Update, so a reader sees them for one frame. A zero startTouch doubles as the sign that
 * no drag is being measured.
 */
#include "player/MobileInput.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/Reflect.h"

namespace droplet {

namespace {
// Compares the squared distance, so points closer than 0.00001 count as the same.
bool SameSpot(Vec2 a, Vec2 b) {
    Vec2 d = a - b;
    return d.x * d.x + d.y * d.y < 1e-10f;
}
}  // namespace

void MobileInput::Awake() { Instance = this; }

void MobileInput::Reset() {
    swipeDelta = Vec2(0, 0);
    startTouch = Vec2(0, 0);
    isDragging = false;
}

void MobileInput::Update() {
    tap = swipeLeft = swipeRight = swipeUp = swipeDown = false;

    if (Input::GetMouseButtonDown(0)) {
        tap = true;
        isDragging = true;
        startTouch = Input::mousePosition();
    } else if (Input::GetMouseButtonUp(0)) {
        isDragging = false;
        Reset();
    }

    if (Input::touchCount() > 0) {
        Touch first = Input::GetTouch(0);
        if (first.phase == TouchPhase::Began) {
            isDragging = true;
            tap = true;
            startTouch = first.position;
        } else if (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled) {
            isDragging = false;
            Reset();
        }
    }

    swipeDelta = Vec2(0, 0);
    // Reset zeroes startTouch, so after a release or a fired swipe nothing is measured until the
    // next press.
    if (!SameSpot(startTouch, Vec2(0, 0))) {
        if (Input::touchCount() > 0)
            swipeDelta = Input::GetTouch(0).position - startTouch;
        else if (Input::GetMouseButton(0))
            swipeDelta = Input::mousePosition() - startTouch;
    }

    if (glm::length(swipeDelta) > DEADZONE) {
        float x = swipeDelta.x, y = swipeDelta.y;
        // The longer axis decides: a drag of (-120, 50) is 130 long, over DEADZONE, and reads as
        // left. Equal parts count as vertical.
        if (std::fabs(x) > std::fabs(y)) {
            if (x < 0)
                swipeLeft = true;
            else
                swipeRight = true;
        } else {
            if (y < 0)
                swipeDown = true;
            else
                swipeUp = true;
        }
        // Without this a finger held down would fire again every frame. The flags set above
        // survive it.
        Reset();
    }

    ReadKeys();
}

void MobileInput::ReadKeys() {
    auto pressed = [](KeyCode arrow, KeyCode letter) { return Input::GetKeyDown(arrow) || Input::GetKeyDown(letter); };
    if (pressed(KeyCode::LeftArrow, KeyCode::A)) swipeLeft = true;
    if (pressed(KeyCode::RightArrow, KeyCode::D)) swipeRight = true;
    if (pressed(KeyCode::UpArrow, KeyCode::W)) swipeUp = true;
    if (pressed(KeyCode::DownArrow, KeyCode::S)) swipeDown = true;
}

void MobileInput::Bind(Reflect<MobileInput>& type) {
    DROPLET_STATIC(Instance);
    DROPLET_STATE(isDragging);
    DROPLET_STATE(tap);
    DROPLET_STATE(swipeLeft);
    DROPLET_STATE(swipeRight);
    DROPLET_STATE(swipeUp);
    DROPLET_STATE(swipeDown);
    DROPLET_STATE(swipeDelta);
    DROPLET_STATE(startTouch);
}

}  // namespace droplet
