/*
 * Finds when a moving shape first comes within a contact distance of a fixed one, by stepping
 * forward as far as the current gap allows and measuring again. Sweep and PathTouches share this
 * search and differ only in how they treat a start already in contact.
 */
#include "platform/physics/ShapeSweep.h"

namespace droplet::geometry {

namespace {

constexpr int MAX_ITERATIONS = 32;
// Close enough to the contact distance to call it contact, metres.
constexpr float CONTACT_TOLERANCE = 1e-4f;
// Heading into a surface needs at least this cosine between the move and -normal.
constexpr float MIN_APPROACH = 1e-5f;

enum class Outcome { Miss, Hit, StartedInside };

Outcome Advance(const ShapeCore& mover, glm::vec3 displacement, const ShapeCore& target, float contactDistance,
                SweepHit& hit) {
    const float length = glm::length(displacement);
    float t = 0.0f;
    for (int i = 0; i < MAX_ITERATIONS; ++i) {
        CoreDistance d = Distance(t == 0.0f ? mover : mover.Translated(displacement * t), target);
        float gap = d.distance - contactDistance;
        float closing = glm::dot(displacement, d.normal);  // d(gap)/dt
        if (gap <= CONTACT_TOLERANCE) {
            hit.fraction = t;
            hit.normal = d.normal;
            hit.point = d.onB + d.normal * target.radius;
            // Already touching at the start: moving inwards is a hit at fraction 0, while moving
            // away, along or not at all is reported apart, so Sweep lets the mover leave.
            if (i == 0) return closing < -MIN_APPROACH * length ? Outcome::Hit : Outcome::StartedInside;
            return Outcome::Hit;
        }
        // Both cores are convex, so once the gap stops shrinking along a straight path it will not
        // close later.
        if (closing >= -1e-9f * length) return Outcome::Miss;
        // With a 10 m move straight at a wall 4 m away, closing is -10 and t becomes 0.4.
        // Convexity means the step cannot pass the first contact.
        t += gap / -closing;
        if (t > 1.0f) return Outcome::Miss;
    }
    return Outcome::Miss;
}

}  // namespace

bool Sweep(const ShapeCore& mover, glm::vec3 displacement, const ShapeCore& target, float contactDistance,
           SweepHit& hit) {
    return Advance(mover, displacement, target, contactDistance, hit) == Outcome::Hit;
}

bool PathTouches(const ShapeCore& mover, glm::vec3 displacement, const ShapeCore& target, float contactDistance) {
    SweepHit hit;
    return Advance(mover, displacement, target, contactDistance, hit) != Outcome::Miss;
}

}  // namespace droplet::geometry
