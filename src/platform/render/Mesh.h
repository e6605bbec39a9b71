#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace droplet {

// One corner of a mesh: object-space position, unit normal, texture coordinate.
struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
};

// Triangles in object space. Each triangle (a, b, c) is wound so that
// cross(b - a, c - a) points out of its front face: clockwise as seen from the
// front in the engine's left-handed world. Meshes are built once (procedural
// content, fracture pieces, mesh files) and shared read-only by renderers;
// code that rebuilds one in place (MeshFilter) calls MarkChanged. The GPU
// copy is keyed by id().
class Mesh {
public:
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    // Object-space box around the vertices; call RecalculateBounds after
    // changing them.
    Vec3 boundsMin() const { return minCorner; }
    Vec3 boundsMax() const { return maxCorner; }
    void RecalculateBounds();
    // Each vertex's normal from the triangles that use it: the sum of their
    // face normals (weighted by area), made unit length. A vertex no
    // triangle uses keeps (0, 1, 0). Vertices that several faces repeat
    // (hard edges) keep their own normals.
    void RecalculateNormals();
    // Empties vertices and indices (the id changes, see MarkChanged).
    void Clear();
    // Call after changing vertices or indices of a mesh already drawn: it
    // gets a new id(), so the GPU copy of the old contents is not used again.
    void MarkChanged();
    // Unique per mesh object (copies get a new one), never 0.
    uint64_t id() const { return uniqueId; }

private:
    Vec3 minCorner{0, 0, 0};
    Vec3 maxCorner{0, 0, 0};
    uint64_t uniqueId;
};

}  // namespace droplet
