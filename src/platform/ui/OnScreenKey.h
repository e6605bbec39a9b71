#pragma once
#include "platform/input/Input.h"
#include "platform/scene/Component.h"
#include "platform/ui/ScreenPress.h"

namespace droplet {

// A key drawn on the screen, for touch screens: while a press that began
// on it (its own graphic or a child's: the topmost raycast target decides)
// lasts, the input system holds `key` down, as if it were pressed on a
// keyboard; it goes up on release or when the component is disabled. The
// game sees it from the next frame on. It follows a finger of its own, so
// it can be held while another finger works an OnScreenStick. Its graphic
// shows pressedTint while held.
class OnScreenKey : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<OnScreenKey>& type);

    KeyCode key = KeyCode::LeftShift;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};  // multiplies the graphic's colour while held
    bool held = false;                            // run-time state

    void OnDisable() override;
    void Update() override;

private:
    void Hold(bool down);

    ScreenPress press;
};

}  // namespace droplet
