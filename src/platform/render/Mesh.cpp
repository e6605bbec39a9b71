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
    uniqueId = NextMeshId();
    return *this;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        minCorner = maxCorner = Vec3(0.0f);
        return;
    }
    minCorner = maxCorner = vertices[0].position;
    for (const Vertex& v : vertices) {
        minCorner = glm::min(minCorner, v.position);
        maxCorner = glm::max(maxCorner, v.position);
    }
}

}  // namespace droplet
