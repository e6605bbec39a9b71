/*
 * Sets a fixed speed at either edge, without a random draw, and moves the object by that speed
 * times the frame time.
 */
#include "track/LeftAndRightFireBall.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void LeftAndRightFireBall::Update() {
    if (static_cast<double>(transform().position().x) <= LEFT_EDGE) speedMove = RIGHTWARD_SPEED;
    // While the object is still at or beyond this edge, each frame sets the same speed and logs
    // again.
    if (static_cast<double>(transform().position().x) >= RIGHT_EDGE) {
        speedMove = LEFTWARD_SPEED;
        Log::Write("Speed is " + std::to_string(speedMove));
    }
    transform().Translate(transform().right() * (static_cast<float>(speedMove) * world().time.deltaTime()));
}

void LeftAndRightFireBall::Bind(Reflect<LeftAndRightFireBall>& type) { DROPLET_STATE(speedMove); }

}  // namespace droplet
