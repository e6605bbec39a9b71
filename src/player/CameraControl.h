#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/ScreenPress.h"

namespace droplet {

// An orbit camera on its own object: the mouse turns it around lookAt at
// `distance` (yaw from "Mouse X", pitch from "Mouse Y" within
// Y_ANGLE_MIN..Y_ANGLE_MAX), and it always looks at the target. With
// dragToOrbit it turns only while a drag lasts that began off the
// interface (a mouse drag with the primary button, or one finger whose
// movement counts as the mouse's would), so a finger on an on-screen stick
// or button leaves it alone.
class CameraControl : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CameraControl>& type);

    static constexpr float Y_ANGLE_MIN = 0.0f;   // degrees
    static constexpr float Y_ANGLE_MAX = 50.0f;  // degrees

    Ref<GameObject> lookAt;        // the orbited target
    Ref<GameObject> camTransform;  // the moved camera: this object, from Start
    float distance = 10.0f;        // orbit radius
    bool dragToOrbit = false;      // designer: orbit by dragging instead of by every mouse move
    float currentX = 0.0f;         // yaw, degrees, unbounded
    float currentY = 45.0f;        // pitch, degrees

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // This frame's turn from the drag, in the units of "Mouse X" / "Mouse Y".
    Vec2 DragTurn();

    ScreenPress drag;
};

}  // namespace droplet
