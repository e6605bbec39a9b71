/*
 * Exposes the light's colour and intensity to reflection.
 */
#include "platform/render/Light.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void Light::Bind(Reflect<Light>& type) {
    DROPLET_FIELD(color);
    DROPLET_FIELD(intensity);
}

}  // namespace droplet
