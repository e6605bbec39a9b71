/*
 * Builds collision shapes in one common form, a centre with a rotation and sizes, and checks them
 * before use. Both capsule makers turn their direction into a rotation away from +y through
 * RotationFromUp, and CapA, CapB and Bounds read that form back. The makers accept whatever they
 * are given, so a shape may hold bad values until Sanitize has accepted it.
 */
#include "platform/physics/PhysicsShape.h"

#include <cmath>
#include <string>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace droplet {

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

glm::quat RotationFromUp(glm::vec3 direction) {
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    float c = glm::dot(up, direction);
    // Straight down has no unique turning axis: the cross product and s both approach zero, and
    // the divisions below would blow up. Half a turn about x gives a valid answer.
    if (c < -0.99999f) return glm::angleAxis(glm::pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
    glm::vec3 axis = glm::cross(up, direction);
    // s is twice the cosine of half the angle. For direction +x, c is 0, s is 1.414 and the axis
    // is (0, 0, -1), so w is 0.707 and z is -0.707: a quarter turn from +y to +x.
    float s = std::sqrt((1.0f + c) * 2.0f);
    return glm::normalize(glm::quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

PhysicsShape PhysicsShape::Box(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation) {
    PhysicsShape s;
    s.type = ShapeType::Box;
    s.centre = centre;
    s.halfExtents = halfExtents;
    s.rotation = rotation;
    return s;
}

PhysicsShape PhysicsShape::Sphere(glm::vec3 centre, float radius) {
    PhysicsShape s;
    s.type = ShapeType::Sphere;
    s.centre = centre;
    s.radius = radius;
    return s;
}

PhysicsShape PhysicsShape::Capsule(glm::vec3 a, glm::vec3 b, float radius) {
    PhysicsShape s;
    s.type = ShapeType::Capsule;
    s.centre = (a + b) * 0.5f;
    s.radius = radius;
    glm::vec3 d = b - a;
    float length = glm::length(d);
    s.halfHeight = length * 0.5f;
    // Coinciding caps or an unusable length keep the default rotation, which avoids dividing by
    // zero.
    if (length > 1e-6f && std::isfinite(length)) s.rotation = RotationFromUp(d / length);
    return s;
}

PhysicsShape PhysicsShape::CapsuleAlong(glm::vec3 centre, glm::vec3 axis, float height, float radius) {
    PhysicsShape s;
    s.type = ShapeType::Capsule;
    s.centre = centre;
    s.radius = radius;
    // Each cap takes one radius of the height: height 2 with radius 0.5 leaves 0.5, while height
    // 0.6 would give -0.2 and becomes 0, a ball.
    s.halfHeight = std::max(0.0f, height * 0.5f - radius);
    float length = glm::length(axis);
    if (length > 1e-6f && std::isfinite(length)) s.rotation = RotationFromUp(axis / length);
    return s;
}

glm::vec3 PhysicsShape::CapA() const {
    if (type != ShapeType::Capsule) return centre;
    return centre - rotation * glm::vec3(0.0f, halfHeight, 0.0f);
}

glm::vec3 PhysicsShape::CapB() const {
    if (type != ShapeType::Capsule) return centre;
    return centre + rotation * glm::vec3(0.0f, halfHeight, 0.0f);
}

Aabb PhysicsShape::Bounds() const {
    switch (type) {
        case ShapeType::Sphere:
            return Aabb::FromCentreHalf(centre, glm::vec3(radius));
        case ShapeType::Capsule: {
            glm::vec3 a = CapA(), b = CapB();
            return Aabb{glm::min(a, b), glm::max(a, b)}.Expanded(radius);
        }
        case ShapeType::Box:
        default: {
            // The matrix columns are the box's axes in world space. With half extents of 1 and a
            // 45 degree turn about y, the result is 1.414 along x and z and 1 along y.
            glm::mat3 r = glm::mat3_cast(rotation);
            // Extent along each world axis: sum of |axis component| * half extent.
            glm::vec3 extent = glm::abs(r[0]) * halfExtents.x + glm::abs(r[1]) * halfExtents.y +
                               glm::abs(r[2]) * halfExtents.z;
            return Aabb::FromCentreHalf(centre, extent);
        }
    }
}

bool PhysicsShape::Sanitize(std::string_view what) {
    // This must come first: comparisons with NaN are false, so a NaN would slip through the clamps
    // below.
    if (!IsFinite(centre) || !IsFinite(rotation) || !IsFinite(halfExtents) || !std::isfinite(radius) ||
        !std::isfinite(halfHeight)) {
        Log::Write("physics: refused " + std::string(what) + ": its shape has a NaN or infinite value (centre " +
                   Format::Vector(centre) + "); check the transform that placed it");
        return false;
    }
    std::string changes;
    float qlen = glm::length(glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w));
    if (qlen < 1e-6f) {
        rotation = glm::quat{};
        changes += " zero rotation replaced by identity;";
    } else {
        rotation = glm::quat(rotation.w / qlen, rotation.x / qlen, rotation.y / qlen, rotation.z / qlen);
    }
    switch (type) {
        case ShapeType::Box:
            if (glm::any(glm::lessThan(halfExtents, glm::vec3(MIN_SIZE)))) {
                changes += " half extents " + Format::Vector(halfExtents) + " clamped to at least " + Format::Plain(MIN_SIZE) + " m;";
                halfExtents = glm::max(halfExtents, glm::vec3(MIN_SIZE));
            }
            break;
        case ShapeType::Capsule:
            if (halfHeight < 0.0f) {
                changes += " negative capsule height made zero;";
                halfHeight = 0.0f;
            }
            [[fallthrough]];
        case ShapeType::Sphere:
            if (radius < MIN_SIZE) {
                changes += " radius " + Format::Plain(radius) + " clamped to " + Format::Plain(MIN_SIZE) + " m;";
                radius = MIN_SIZE;
            }
            break;
    }
    if (!changes.empty()) {
        // Each note ends in a semicolon; the last one is dropped for the log line.
        changes.pop_back();
        Log::Write("physics: " + std::string(what) + " at " + Format::Vector(centre) + ":" + changes);
    }
    return true;
}

}  // namespace droplet
