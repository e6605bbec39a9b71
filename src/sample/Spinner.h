#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

// Turns its object about the world y axis. The per-frame turn is built
// without trigonometry, so native and web runs agree bit for bit.
class Spinner : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Spinner>& type);

    float degreesPerSecond = 90.0f;

    void Update() override;
    // Turns the other way (a target for bindings and timed calls).
    void Reverse() { degreesPerSecond = -degreesPerSecond; }
};

}  // namespace droplet
