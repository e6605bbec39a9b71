#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/Aabb.h"
#include "platform/physics/PhysicsShape.h"

namespace droplet {

// The convex core of a shape, rounded by `radius`: a sphere is a point, a
// capsule a segment, a box is its own core with radius zero. Every distance,
// overlap and sweep works on cores, so each shape pair needs one routine.
struct ShapeCore {
    enum class Kind : uint8_t { Point, Segment, Box };

    Kind kind = Kind::Point;
    glm::vec3 a{0.0f};            // the point; the segment's start; the box's centre
    glm::vec3 b{0.0f};            // the segment's end
    glm::mat3 axes{1.0f};         // box: its local x, y, z axes in world space (columns)
    glm::vec3 halfExtents{0.0f};  // box
    float radius = 0.0f;

    static ShapeCore FromShape(const PhysicsShape& shape);
    static ShapeCore Point(glm::vec3 p, float radius);
    static ShapeCore Segment(glm::vec3 a, glm::vec3 b, float radius);

    ShapeCore Translated(glm::vec3 offset) const;
    Aabb Bounds() const;
    // The box's eight corners (box cores only).
    void Corners(glm::vec3 out[8]) const;
};

}  // namespace droplet
