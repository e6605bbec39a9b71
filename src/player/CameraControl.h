#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// An orbit camera on its own object: the mouse turns it around lookAt at
// `distance` (yaw from "Mouse X", pitch from "Mouse Y" within
// Y_ANGLE_MIN..Y_ANGLE_MAX), and it always looks at the target.
class CameraControl : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CameraControl>& type);

    static constexpr float Y_ANGLE_MIN = 0.0f;   // degrees
    static constexpr float Y_ANGLE_MAX = 50.0f;  // degrees

    Ref<GameObject> lookAt;        // the orbited target
    Ref<GameObject> camTransform;  // the moved camera: this object, from Start
    float distance = 10.0f;        // orbit radius
    float currentX = 0.0f;         // yaw, degrees, unbounded
    float currentY = 45.0f;        // pitch, degrees

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace droplet
