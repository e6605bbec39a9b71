#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

// The level camera: follows lookAt at a fixed offset, after every frame
// step, covering smoothFactoor of the remaining distance each frame. Its goal
// height is held within MIN_HEIGHT..MAX_HEIGHT so jumps and falls barely
// move it. It never turns the camera.
class CameraMotor : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CameraMotor>& type);

    static constexpr float MIN_HEIGHT = 3.0f;
    static constexpr float MAX_HEIGHT = 5.0f;

    Ref<GameObject> lookAt;          // the followed object (the player)
    Vec3 offset{0.0f, 4.0f, -9.0f};  // camera position relative to lookAt
    float smoothFactoor = 0.1f;      // fraction per frame, 0.01..1 (not scaled by frame time)
    Vec3 moveVector{0.0f, 0.0f, 0.0f};  // the last goal position

    void Start() override;
    void LateUpdate() override;
};

}  // namespace droplet
