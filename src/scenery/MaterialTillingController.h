#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class MeshRenderer;

// Makes a material's tiling breathe: every frame the texture scale of
// "_DetailAlbedoMap", then of "_MainTex", on meshRenderer's own material
// instance is (0.5 cos t + 2, 0.5 sin t + 2) at game time t: a circle of
// radius 0.5 around (2, 2), one turn every 2 pi seconds.
class MaterialTillingController : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<MaterialTillingController>& type);

    Ref<MeshRenderer> meshRenderer;  // set by the designer

    void Update() override;
};

}  // namespace droplet
