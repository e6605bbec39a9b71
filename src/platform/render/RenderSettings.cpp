#include "platform/render/RenderSettings.h"

#include "platform/render/RenderList.h"
#include "platform/scene/Reflect.h"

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

void RenderSettings::Bind(Reflect<RenderSettings>& type) {
    DROPLET_FIELD(ambientLight);
    DROPLET_FIELD(fog);
    DROPLET_FIELD(fogColor);
    DROPLET_FIELD(fogStartDistance);
    DROPLET_FIELD(fogEndDistance);
    DROPLET_FIELD(skybox);
}

}  // namespace droplet
