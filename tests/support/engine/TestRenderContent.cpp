/*
 * Builds simple meshes and sprites in code and registers them by name, so render tests need no
 * asset files. Solid turns corners and triangles into a mesh, and Cube and Octahedron feed it.
 */
#include "support/engine/TestRenderContent.h"

#include <cstdint>
#include <vector>

#include "platform/render/MeshLibrary.h"
#include "platform/render/TextureLibrary.h"

namespace droplet::test {

namespace {

// Corners and triangles, each triangle wound to face away from the centre.
Mesh Solid(const char* name, const std::vector<Vec3>& corners, const std::vector<uint32_t>& triangles) {
    Mesh m;
    m.name = name;
    // The direction from the origin serves as the normal, so a corner must not lie at the origin.
    for (const Vec3& c : corners) m.vertices.push_back(Vertex{c, glm::normalize(c), Vec2(0, 0)});
    m.indices = triangles;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3& a = corners[m.indices[t]];
        const Vec3& b = corners[m.indices[t + 1]];
        const Vec3& c = corners[m.indices[t + 2]];
        // A negative product means the triangle faces inward. For the unit cube's 0, 2, 6 the
        // cross product is (1, 0, 0) and the x sum is -1.5, so it becomes 0, 6, 2.
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
    m.RecalculateBounds();
    return m;
}

Mesh Cube(Vec3 size) {
    std::vector<Vec3> corners;
    // Bits 0, 1 and 2 of i choose the side on x, y and z: corner 5 is (+, -, +).
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f) * size);
    // Two triangles on each face: -x, +x, -y, +y, -z, +z.
    return Solid("box", corners, {0, 2, 6, 0, 6, 4, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                  2, 3, 7, 2, 7, 6, 0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6});
}

Mesh Octahedron(float radius) {
    std::vector<Vec3> corners{{radius, 0, 0}, {-radius, 0, 0}, {0, radius, 0},
                              {0, -radius, 0}, {0, 0, radius}, {0, 0, -radius}};
    std::vector<uint32_t> triangles;
    // One corner from each axis gives 2 * 2 * 2 = 8 faces; Solid puts their winding right.
    for (uint32_t x : {0u, 1u})
        for (uint32_t y : {2u, 3u})
            for (uint32_t z : {4u, 5u}) triangles.insert(triangles.end(), {x, y, z});
    return Solid("sphere", corners, triangles);
}

TextureImage Sprite(int border) {
    TextureImage image;
    image.width = image.height = 64;
    // Every byte is 255, so the picture is opaque white.
    image.rgba.assign(64 * 64 * 4, 255);
    image.sprite = true;
    image.border = border;
    return image;
}

}  // namespace

void RegisterTestRenderContent() {
    static bool done = false;
    if (done) return;
    done = true;
    MeshLibrary::Register("box", [](const MeshParams& p) {
        // A size that is zero or negative on an axis counts as 1: (2, 0, 0) gives a 2 x 1 x 1 box.
        return Cube(Vec3(p.size.x > 0 ? p.size.x : 1, p.size.y > 0 ? p.size.y : 1, p.size.z > 0 ? p.size.z : 1));
    });
    MeshLibrary::Register("sphere", [](const MeshParams& p) { return Octahedron(p.radius > 0 ? p.radius : 0.5f); });
    TextureLibrary::Register("circle", [] { return Sprite(0); });
    TextureLibrary::Register("rounded", [] { return Sprite(16); });
}

}  // namespace droplet::test
