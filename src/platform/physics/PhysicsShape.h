#pragma once
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Aabb.h"

namespace droplet {

enum class ShapeType : uint8_t { Box, Sphere, Capsule };

// A collision shape placed in world space (metres). Every shape has a centre
// and a rotation, so SetPose moves any of them the same way:
//  - box: halfExtents along the rotated local axes;
//  - sphere: radius (rotation unused);
//  - capsule: two cap centres at centre ± rotation * (0, halfHeight, 0), and radius.
// Sizes at or below zero are clamped to MIN_SIZE when a world takes the shape.
struct PhysicsShape {
    // Smallest size (metres) a world accepts for a half extent or radius.
    static constexpr float MIN_SIZE = 0.001f;

    ShapeType type = ShapeType::Sphere;
    glm::vec3 centre{0.0f};
    glm::quat rotation{};  // identity
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float halfHeight = 0.0f;

    static PhysicsShape Box(glm::vec3 centre, glm::vec3 halfExtents, glm::quat rotation = glm::quat{});
    static PhysicsShape Sphere(glm::vec3 centre, float radius);
    // A capsule between two cap centres.
    static PhysicsShape Capsule(glm::vec3 a, glm::vec3 b, float radius);
    // A capsule around `axis` (any length, zero means +y); height is end to end, caps
    // included, and is raised to 2 * radius when shorter.
    static PhysicsShape CapsuleAlong(glm::vec3 centre, glm::vec3 axis, float height, float radius);

    // The capsule's cap centres (both equal the centre for other shapes).
    glm::vec3 CapA() const;
    glm::vec3 CapB() const;

    Aabb Bounds() const;

    // Makes the shape safe to use: clamps sizes to MIN_SIZE and normalises the
    // rotation, logging one line naming `what` when it changed something.
    // Returns false (and logs) when a value is NaN or infinite: refuse the shape then.
    bool Sanitize(std::string_view what);
};

// The rotation that takes +y onto `direction` (unit length).
glm::quat RotationFromUp(glm::vec3 direction);

// True when every component is finite.
bool IsFinite(glm::vec3 v);
bool IsFinite(glm::quat q);

}  // namespace droplet
