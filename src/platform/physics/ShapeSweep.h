#pragma once
#include <glm/glm.hpp>

#include "platform/physics/Geometry.h"

namespace droplet::geometry {

struct SweepHit {
    float fraction = 1.0f;              // of the displacement, 0..1
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, from the target towards the mover
    glm::vec3 point{0.0f};              // on the target's surface
};

// Moves `mover` (a point or segment core) along `displacement` and finds the
// first moment its core comes within `contactDistance` of the target's core
// (pass the sum of both radii, plus any skin). Starting within that distance
// counts as a hit at fraction 0 only when the displacement heads into the
// target; moving along or away from it is free.
//
// The distance between convex shapes under translation is convex in the
// fraction, so Newton steps from the start never overshoot the first contact
// and a long displacement cannot tunnel through a thin target.
bool Sweep(const ShapeCore& mover, glm::vec3 displacement, const ShapeCore& target, float contactDistance,
           SweepHit& hit);

// True when the mover comes within contactDistance of the target anywhere
// along the displacement, the start and end included.
bool PathTouches(const ShapeCore& mover, glm::vec3 displacement, const ShapeCore& target, float contactDistance);

}  // namespace droplet::geometry
