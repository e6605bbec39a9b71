#pragma once
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialData.h"
#include "platform/scene/Registered.h"

namespace droplet {

class World;

// Scene-wide lighting: the ambient light, linear distance fog and the sky
// material (shader Sky). One per scene; the renderer uses the first enabled
// one of the world, and defaults (grey ambient, no fog, a blue sky) without.
class RenderSettings : public Registered<RenderSettings, RegistryOrder::Enabled> {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<RenderSettings>& type);

    Color ambientLight{0.42f, 0.46f, 0.52f, 1.0f};
    bool fog = false;
    Color fogColor{0.72f, 0.82f, 0.92f, 1.0f};
    float fogStartDistance = 30.0f;  // world units from the camera
    float fogEndDistance = 120.0f;   // fully fogged from here
    MaterialData skybox;             // scene field "skybox"; its shader is always Sky

    // The sky material of this scene, its own (not shared), made on first
    // use: set "_Rotation" (degrees) to turn the sky.
    Material& skyboxMaterial();

    // The settings the renderer uses for a world, or null.
    static RenderSettings* For(const World& world);

private:
    std::shared_ptr<Material> sky;
};

}  // namespace droplet
