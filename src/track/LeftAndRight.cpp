/*
 * Picks a new random speed at either edge and then moves the object by speed times frame time, so
 * the pace does not depend on the frame rate.
 */
#include "track/LeftAndRight.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
constexpr float RIGHTWARD_MIN = 7.0f, RIGHTWARD_MAX = 10.0f;
constexpr float LEFTWARD_MIN = -7.0f, LEFTWARD_MAX = -4.0f;
}  // namespace

void LeftAndRight::Update() {
    if (static_cast<double>(transform().position().x) <= LEFT_EDGE)
        speedMove = world().random.Range(RIGHTWARD_MIN, RIGHTWARD_MAX);
    if (static_cast<double>(transform().position().x) >= RIGHT_EDGE) {
        // The range is negative, which turns the movement round: -5 at 0.02 seconds per frame is a
        // step of -0.1.
        speedMove = world().random.Range(LEFTWARD_MIN, LEFTWARD_MAX);
        Log::Write("Speed is " + Format::Plain(speedMove));
    }
    transform().Translate(transform().right() * (speedMove * world().time.deltaTime()));
}

void LeftAndRight::Bind(Reflect<LeftAndRight>& type) { DROPLET_STATE(speedMove); }

}  // namespace droplet
