/*
 * Reduces spheres, capsules and boxes to one common form, a core plus a rounding radius, and
 * offers the few operations that distance and sweep code needs on it. Points and boxes store their
 * position in both a and b, so moving a core works the same for each kind.
 */
#include "platform/physics/ShapeCore.h"

#include "platform/core/Assert.h"

namespace droplet {

ShapeCore ShapeCore::FromShape(const PhysicsShape& shape) {
    ShapeCore core;
    switch (shape.type) {
        case ShapeType::Sphere:
            core.kind = Kind::Point;
            core.a = core.b = shape.centre;
            core.radius = shape.radius;
            break;
        case ShapeType::Capsule:
            core.kind = Kind::Segment;
            core.a = shape.CapA();
            core.b = shape.CapB();
            core.radius = shape.radius;
            break;
        case ShapeType::Box:
            core.kind = Kind::Box;
            core.a = core.b = shape.centre;
            core.axes = glm::mat3_cast(shape.rotation);
            core.halfExtents = shape.halfExtents;
            // A box has no rounding, so code that subtracts the radius needs no special case for
            // it.
            core.radius = 0.0f;
            break;
    }
    return core;
}

ShapeCore ShapeCore::Point(glm::vec3 p, float radius) {
    ShapeCore core;
    core.kind = Kind::Point;
    core.a = core.b = p;
    core.radius = radius;
    return core;
}

ShapeCore ShapeCore::Segment(glm::vec3 a, glm::vec3 b, float radius) {
    ShapeCore core;
    core.kind = Kind::Segment;
    core.a = a;
    core.b = b;
    core.radius = radius;
    return core;
}

ShapeCore ShapeCore::Translated(glm::vec3 offset) const {
    ShapeCore moved = *this;
    moved.a += offset;
    moved.b += offset;
    return moved;
}

Aabb ShapeCore::Bounds() const {
    if (kind == Kind::Box) {
        // Each world axis sums the absolute reach of the three box axes. A box with half extents
        // of 1 turned 45 degrees about y reaches about 1.41 along x and z, and still 1 along y.
        glm::vec3 extent = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y +
                           glm::abs(axes[2]) * halfExtents.z;
        return Aabb::FromCentreHalf(a, extent);
    }
    // For a point a equals b, so this gives a cube of half size radius around it.
    return Aabb{glm::min(a, b), glm::max(a, b)}.Expanded(radius);
}

void ShapeCore::Corners(glm::vec3 out[8]) const {
    DROPLET_ASSERT(kind == Kind::Box, "ShapeCore::Corners: only a box has corners");
    glm::vec3 ex = axes[0] * halfExtents.x, ey = axes[1] * halfExtents.y, ez = axes[2] * halfExtents.z;
    // The three bits of i choose the sign on x, y and z: 0 is the all-negative corner, 5 is +x,
    // -y, +z.
    for (int i = 0; i < 8; ++i)
        out[i] = a + ((i & 1) ? ex : -ex) + ((i & 2) ? ey : -ey) + ((i & 4) ? ez : -ez);
}

}  // namespace droplet
