#include "platform/render/RenderSettings.h"

#include "platform/render/RenderList.h"

namespace droplet {

void RenderSettings::OnEnable() { RenderList<RenderSettings>::Add(this); }
void RenderSettings::OnDisable() { RenderList<RenderSettings>::Remove(this); }

Material& RenderSettings::skyboxMaterial() {
    if (!sky) {
        sky = std::make_shared<Material>(skybox.Build());
        sky->shader = Shader::Sky;
    }
    return *sky;
}

RenderSettings* RenderSettings::For(const World& world) {
    return RenderList<RenderSettings>::First(&world, [](RenderSettings&) { return true; });
}

}  // namespace droplet
