#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

// Moves its object at a constant world velocity (units per second).
class Mover : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Mover>& type);

    Vec3 velocity{0, 0, 0};

    void Update() override;
};

}  // namespace droplet
