#pragma once
// Distances, overlaps and ray casts between shape cores (see ShapeCore.h).
#include <glm/glm.hpp>

#include "platform/physics/ShapeCore.h"

namespace droplet::geometry {

glm::vec3 ClosestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b);
// Closest points c1 on segment p1-q1 and c2 on segment p2-q2.
void ClosestSegmentSegment(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2, glm::vec3& c1, glm::vec3& c2);

// Distance between the cores of `a` (a point or a segment) and `b` (any
// kind); radii are not subtracted. When the cores cross, distance is minus
// roughly how far `a` must move along normal to come out.
struct CoreDistance {
    float distance = 0.0f;
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, from b towards a: moving a along it separates them
    glm::vec3 onA{0.0f};                 // closest point of a's core
    glm::vec3 onB{0.0f};                 // closest point of b's core
};
CoreDistance Distance(const ShapeCore& a, const ShapeCore& b);

// True when the two rounded shapes touch or overlap (any kinds).
bool Overlap(const ShapeCore& a, const ShapeCore& b);

struct RayHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};
// `direction` is unit length. False when the origin is inside or on the
// shape, or when the first hit is farther than maxDistance.
bool Raycast(const ShapeCore& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit);

// True when the surface at `point` could be stood on: for a box, a face that
// holds the point faces up at least minUp (cosine of the slope limit), which
// counts the top edge of a ledge as walkable; for round shapes, the contact
// normal does.
bool IsWalkable(const ShapeCore& surface, glm::vec3 point, glm::vec3 normal, float minUp);

}  // namespace droplet::geometry
