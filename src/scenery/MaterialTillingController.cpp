/*
 * Computes one tiling from the clock each frame and gives it to two texture maps, so they stay in
 * step.
 */
#include "scenery/MaterialTillingController.h"

#include <cmath>
#include <string>

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
// Made once: a name this long would be allocated every frame.
const std::string DETAIL_MAP = "_DetailAlbedoMap";
const std::string MAIN_MAP = "_MainTex";
}  // namespace

void MaterialTillingController::Update() {
    MeshRenderer* r = meshRenderer.Get();
    if (!r) return;
    const float t = world().time.time();
    // At t = 0 this is (2.5, 2). Both parts stay within 1.5 to 2.5, so the scale never reaches
    // zero or flips sign.
    const Vec2 tiling(0.5f * std::cos(t) + 2.0f, 0.5f * std::sin(t) + 2.0f);
    Material& own = r->material();
    own.SetTextureScale(DETAIL_MAP, tiling);
    own.SetTextureScale(MAIN_MAP, tiling);
}

void MaterialTillingController::Bind(Reflect<MaterialTillingController>& type) { DROPLET_FIELD(meshRenderer); }

}  // namespace droplet
