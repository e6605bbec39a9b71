#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class MeshRenderer;

// Slides the main texture of its object's own material instance: the
// offset of "_MainTex" is (game time x scrollSpeed, 0) every frame,
// computed from the clock, never accumulated.
class ScrolingTexture : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ScrolingTexture>& type);

    float scrollSpeed = 0.5f;  // texture widths per second
    Ref<MeshRenderer> rend;    // taken from the object at its start

    void Start() override;
    void Update() override;
};

}  // namespace droplet
