#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// Moves its object back and forth across the three lanes along the
// object's own x axis, bouncing between world x -2.47 and +2.47: at the
// left edge it draws a speed from [7, 10] units per second to the right,
// at the right edge one from [4, 7] to the left (logged as "Speed is " and
// the speed). It draws again on every frame it is beyond an edge. The
// object's tag decides what touching it does ("obstacle" for a clay wall).
class LeftAndRight : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<LeftAndRight>& type);

    // Bounds on world x, compared in double precision.
    static constexpr double LEFT_EDGE = -2.47;
    static constexpr double RIGHT_EDGE = 2.47;

    // Current speed along the own x axis, units per second; the sign is the
    // direction. Run-time state, 1 (to the right) at the start.
    float speedMove = 1.0f;

    void Update() override;
};

}  // namespace droplet
