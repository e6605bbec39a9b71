#include "platform/render/Light.h"

#include "platform/render/RenderList.h"

namespace droplet {

void Light::OnEnable() { RenderList<Light>::Add(this); }
void Light::OnDisable() { RenderList<Light>::Remove(this); }

}  // namespace droplet
