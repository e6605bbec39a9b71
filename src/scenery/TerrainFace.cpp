/*
 * Builds one cube side as a square grid and scales each point to length 1, refilling the shared
 * mesh on every call.
 */
#include "scenery/TerrainFace.h"

namespace droplet {

// Shifting the components of up gives a perpendicular axis only when up lies along x, y or z: (0,
// 1, 0) gives axisA (1, 0, 0) and axisB (0, 0, -1).
TerrainFace::TerrainFace(std::shared_ptr<Mesh> target, int edge, const Vec3& up)
    : mesh(std::move(target)),
      resolution(edge),
      localUp(up),
      axisA(up.y, up.z, up.x),
      axisB(glm::cross(up, Vec3(up.y, up.z, up.x))) {}

void TerrainFace::ConstructMesh() {
    if (!mesh) return;
    mesh->Clear();
    const int r = resolution;
    // Also keeps the division by r - 1 below from being by zero; the mesh is left empty.
    if (r < 2) return;
    const auto edge = static_cast<size_t>(r);
    std::vector<Vertex> vertices(edge * edge);
    std::vector<uint32_t> triangles;
    triangles.reserve((edge - 1) * (edge - 1) * 6);
    for (int y = 0; y < r; ++y) {
        for (int x = 0; x < r; ++x) {
            const auto i = static_cast<uint32_t>(x + y * r);
            const Vec2 percent = Vec2(static_cast<float>(x), static_cast<float>(y)) / static_cast<float>(r - 1);
            const Vec3 onCube = localUp + (percent.x - 0.5f) * 2.0f * axisA + (percent.y - 0.5f) * 2.0f * axisB;
            const float length = glm::length(onCube);
            vertices[i].position = length > 1e-5f ? onCube / length : Vec3(0.0f);
            vertices[i].uv = percent;
            // The last column and row start no square: r = 10 gives 100 vertices but 81 squares,
            // or 486 indices.
            if (x != r - 1 && y != r - 1) {
                const auto row = static_cast<uint32_t>(r);
                for (uint32_t k : {i, i + row + 1, i + row, i, i + 1, i + row + 1}) triangles.push_back(k);
            }
        }
    }
    mesh->vertices = std::move(vertices);
    mesh->indices = std::move(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}

}  // namespace droplet
