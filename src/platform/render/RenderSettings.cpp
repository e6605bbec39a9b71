/*
 * Builds the scene's sky material on first use, finds a world's settings and lists the fields that
 * reflection sees.
 */
#include "platform/render/RenderSettings.h"

#include "platform/scene/Reflect.h"

namespace droplet {

Material& RenderSettings::skyboxMaterial() {
    if (!sky) {
        sky = std::make_shared<Material>(skybox.Build());
        // Set after Build, so it overrides whatever shader the skybox data names.
        sky->shader = Shader::Sky;
    }
    return *sky;
}

RenderSettings* RenderSettings::For(const World& world) {
    return ComponentRegistry<RenderSettings>::Of(world).First();
}

void RenderSettings::Bind(Reflect<RenderSettings>& type) {
    DROPLET_FIELD(ambientLight);
    DROPLET_FIELD(fog);
    DROPLET_FIELD(fogColor);
    DROPLET_FIELD(fogStartDistance);
    DROPLET_FIELD(fogEndDistance);
    DROPLET_FIELD(skybox);
}

}  // namespace droplet
