/*
 * Sets the sky's angle from the clock each frame.
 */
#include "scenery/SkyboxRotation.h"

#include "platform/render/RenderSettings.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

// A new RotateSpeed applies to all elapsed time: at 100 seconds, 1.2 to 2.4 jumps from 120 to 240.
void SkyboxRotation::Update() {
    if (RenderSettings* settings = RenderSettings::For(world()))
        settings->skyboxMaterial().SetFloat("_Rotation", world().time.time() * RotateSpeed);
}

void SkyboxRotation::Bind(Reflect<SkyboxRotation>& type) { DROPLET_FIELD(RotateSpeed); }

}  // namespace droplet
