/*
 * Computes a mesh's box and normals from its vertices and indices, and renews its id. Neither
 * calculation changes the id, so after editing a mesh already drawn, call MarkChanged as well.
 * Clear updates both the box and the id itself.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

namespace droplet {

namespace {
uint64_t NextMeshId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Mesh::Mesh() : uniqueId(NextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      vertices(other.vertices),
      indices(other.indices),
      minCorner(other.minCorner),
      maxCorner(other.maxCorner),
      uniqueId(NextMeshId()) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices = other.vertices;
    indices = other.indices;
    minCorner = other.minCorner;
    maxCorner = other.maxCorner;
    // The contents changed, so the GPU copy kept under the old id must not be found again.
    uniqueId = NextMeshId();
    return *this;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        minCorner = maxCorner = Vec3(0.0f);
        return;
    }
    // Starting from a real vertex keeps the origin out: x values 5 and 7 give 5 to 7, not 0 to 7.
    minCorner = maxCorner = vertices[0].position;
    for (const Vertex& v : vertices) {
        minCorner = glm::min(minCorner, v.position);
        maxCorner = glm::max(maxCorner, v.position);
    }
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> sums(vertices.size(), Vec3(0.0f));
    const size_t count = vertices.size();
    // Leftover indices that make no full triangle are ignored: with 7 indices, t takes 0 and 3.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        if (a >= count || b >= count || c >= count) continue;
        const Vec3& pa = vertices[a].position;
        // Winding: cross(b - a, c - a) points out of the front face.
        Vec3 face = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (size_t i = 0; i < count; ++i) {
        float length = glm::length(sums[i]);
        // The fallback also covers sums that cancel out or come from zero-area triangles, which
        // have no direction to normalise.
        vertices[i].normal = length > 1e-12f ? sums[i] / length : Vec3(0, 1, 0);
    }
}

void Mesh::Clear() {
    vertices.clear();
    indices.clear();
    RecalculateBounds();
    MarkChanged();
}

void Mesh::MarkChanged() { uniqueId = NextMeshId(); }

}  // namespace droplet
