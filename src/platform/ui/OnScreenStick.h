#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/ScreenPress.h"

namespace droplet {

class RectTransform;

// A stick drawn on the screen, for touch screens. A press that begins on it
// (its own graphic or a child's, such as the knob: the topmost raycast
// target decides) tilts it toward the press, from the centre of its
// rectangle to full tilt at the edge of the largest circle inside it, and
// keeps it while the press lasts, wherever the finger goes. The tilt is fed
// to the input system as the gamepad stick behind the axes it names, so the
// game reads it through "Horizontal" and "Vertical" as it reads the keys
// and a pad: with the stick's dead zone, from the next frame on. The knob
// (a child with a RectTransform anchored at the centre) shows the tilt; it
// goes back to the centre, and the axes to 0, on release or when the stick
// is disabled. Several sticks and on-screen keys each follow a finger of
// their own.
class OnScreenStick : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<OnScreenStick>& type);

    // The axes the tilt's x and y feed: "Horizontal", "Vertical", or empty
    // for none. Other names are said once in the log and feed nothing.
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Ref<RectTransform> knob;
    Vec2 value{0, 0};  // run-time state: the tilt, within the unit circle

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    void Show(Vec2 tilt, float radius);
    void Feed(Vec2 tilt);

    ScreenPress press;
    Vec2 fed{0, 0};  // what the axes were last given
};

}  // namespace droplet
