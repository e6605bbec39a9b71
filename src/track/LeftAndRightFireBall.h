#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// A fire ball's side-to-side run across the lanes along its object's own x
// axis: 10 units per second to the right at first, 2 back to the left
// from world x +2.47 (logged as "Speed is -2"), 7 to the right again from
// -2.47. Whole-number speeds, set again on every frame beyond an edge.
class LeftAndRightFireBall : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<LeftAndRightFireBall>& type);

    // Bounds on world x, compared in double precision.
    static constexpr double LEFT_EDGE = -2.47;
    static constexpr double RIGHT_EDGE = 2.47;
    static constexpr int RIGHTWARD_SPEED = 7;
    static constexpr int LEFTWARD_SPEED = -2;

    // Current speed along the own x axis, whole units per second; the sign
    // is the direction. Run-time state, 10 at the start.
    int speedMove = 10;

    void Update() override;
};

}  // namespace droplet
