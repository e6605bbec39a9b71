#pragma once
// The engine's math types: glm vectors and quaternions, and a colour.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace droplet {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// An RGBA colour, components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

}  // namespace droplet
