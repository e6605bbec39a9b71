/*
 * Start looks up the renderer, replacing any value set before, and Update shifts its texture.
 */
#include "scenery/ScrolingTexture.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void ScrolingTexture::Start() { rend = gameObject().GetComponent<MeshRenderer>(); }

// At scrollSpeed 0.5 the offset is 1.5 after 3 seconds; without a renderer nothing happens.
void ScrolingTexture::Update() {
    if (MeshRenderer* r = rend.Get())
        r->material().SetTextureOffset("_MainTex", Vec2(world().time.time() * scrollSpeed, 0.0f));
}

void ScrolingTexture::Bind(Reflect<ScrolingTexture>& type) {
    DROPLET_FIELD(scrollSpeed);
    DROPLET_FIELD(rend);
}

}  // namespace droplet
