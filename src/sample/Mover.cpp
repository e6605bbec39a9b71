/*
 * Scales velocity by the frame time, so speed does not depend on the frame rate.
 */
#include "sample/Mover.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void Mover::Update() { transform().Translate(velocity * world().time.deltaTime()); }

void Mover::Bind(Reflect<Mover>& type) {
    DROPLET_FIELD(velocity);
}

}  // namespace droplet
