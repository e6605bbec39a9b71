#include "platform/ui/ScreenPress.h"

#include "platform/input/Input.h"

namespace droplet {

bool ScreenPress::Begin(Vec2 point, const std::function<bool(Vec2)>& on) {
    if (!on(point)) return false;
    at = began = point;
    return true;
}

bool ScreenPress::Update(const std::function<bool(Vec2)>& on) {
    const int count = Input::touchCount();
    if (finger >= 0) {
        for (int i = 0; i < count; ++i) {
            const Touch t = Input::GetTouch(i);
            if (t.fingerId != finger) continue;
            at = t.position;
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) finger = -1;
            return held();
        }
        finger = -1;  // gone without an end phase
        return false;
    }
    if (mouse) {
        mouse = Input::GetMouseButton(0);
        at = Input::mousePosition();  // where it was released, in the release frame
        return mouse;
    }
    for (int i = 0; i < count; ++i) {
        const Touch t = Input::GetTouch(i);
        if (t.phase == TouchPhase::Began && Begin(t.position, on)) {
            finger = t.fingerId;
            return true;
        }
    }
    // A browser also reports the first finger as the mouse: the mouse
    // counts only while no finger is down.
    if (count == 0 && Input::GetMouseButtonDown(0) && Begin(Input::mousePosition(), on)) mouse = true;
    return mouse;
}

void ScreenPress::Release() {
    finger = -1;
    mouse = false;
}

}  // namespace droplet
