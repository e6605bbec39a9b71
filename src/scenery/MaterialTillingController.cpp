#include "scenery/MaterialTillingController.h"

#include <cmath>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void MaterialTillingController::Update() {
    MeshRenderer* r = meshRenderer.Get();
    if (!r) return;
    const float t = world().time.time();
    const Vec2 tiling(0.5f * std::cos(t) + 2.0f, 0.5f * std::sin(t) + 2.0f);
    Material& own = r->material();
    own.SetTextureScale("_DetailAlbedoMap", tiling);
    own.SetTextureScale("_MainTex", tiling);
}

void MaterialTillingController::Bind(Reflect<MaterialTillingController>& type) { DROPLET_FIELD(meshRenderer); }

}  // namespace droplet
