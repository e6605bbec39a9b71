#include "sample/Mover.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace droplet {

void Mover::Update() { transform().Translate(velocity * world().time.deltaTime()); }

}  // namespace droplet
