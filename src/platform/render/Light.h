#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Registered.h"

namespace droplet {

// A directional light (the sun): it shines along its object's forward (+z).
// The renderer uses the first enabled light of the world; the scene-wide
// ambient light and fog live in RenderSettings.
class Light : public Registered<Light, RegistryOrder::Enabled> {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Light>& type);

    Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
};

}  // namespace droplet
