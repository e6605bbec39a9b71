#include "platform/render/RenderSettings.h"


namespace droplet {

Material& RenderSettings::skyboxMaterial() {
    if (!sky) {
        sky = std::make_shared<Material>(skybox.Build());
        sky->shader = Shader::Sky;
    }
    return *sky;
}

RenderSettings* RenderSettings::For(const World& world) {
    return ComponentRegistry<RenderSettings>::Of(world).First();
}

}  // namespace droplet
