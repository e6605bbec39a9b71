#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// Turns the scene's sky: every frame the sky material's "_Rotation" is the
// game time times RotateSpeed (degrees; it keeps growing, unwrapped).
class SkyboxRotation : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SkyboxRotation>& type);

    float RotateSpeed = 1.2f;  // degrees per second

    void Update() override;
};

}  // namespace droplet
