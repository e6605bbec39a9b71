#pragma once
#include <glm/glm.hpp>

namespace droplet {

// An axis-aligned box in world space, metres. A default box is the single
// point at the origin.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    static Aabb FromCentreHalf(glm::vec3 centre, glm::vec3 half) { return {centre - half, centre + half}; }

    glm::vec3 Centre() const { return (min + max) * 0.5f; }
    glm::vec3 HalfExtents() const { return (max - min) * 0.5f; }

    // Touching boxes overlap.
    bool Overlaps(const Aabb& other) const {
        return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y && max.y >= other.min.y &&
               min.z <= other.max.z && max.z >= other.min.z;
    }
    bool Contains(const Aabb& other) const {
        return min.x <= other.min.x && min.y <= other.min.y && min.z <= other.min.z && max.x >= other.max.x &&
               max.y >= other.max.y && max.z >= other.max.z;
    }
    Aabb Expanded(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }
    Aabb Translated(glm::vec3 offset) const { return {min + offset, max + offset}; }
    Aabb Union(const Aabb& other) const { return {glm::min(min, other.min), glm::max(max, other.max)}; }
    // Used by the broad phase as the cost of a node.
    float SurfaceArea() const {
        glm::vec3 d = max - min;
        return 2.0f * (d.x * d.y + d.y * d.z + d.z * d.x);
    }
};

}  // namespace droplet
