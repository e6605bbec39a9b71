#include "content/ProceduralMeshes.h"

#include <algorithm>
#include <cmath>

namespace droplet {

namespace {

constexpr float PI = 3.14159265358979f;

// Adds a grid of (columns + 1) x (rows + 1) vertices from at(i, j) and the
// cells between them. Going right (i) and up (j) as seen from outside, the
// cells wind clockwise from the front. Triangles of zero area (at poles)
// are left out.
template <class F>
void Grid(Mesh& m, int columns, int rows, F&& at) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) m.vertices.push_back(at(i, j));
    auto index = [&](int i, int j) { return base + static_cast<uint32_t>(j * (columns + 1) + i); };
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c) {
        Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
        if (glm::length(glm::cross(pb - pa, pc - pa)) < 1e-10f) return;
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            uint32_t bl = index(i, j), tl = index(i, j + 1), tr = index(i + 1, j + 1), br = index(i + 1, j);
            triangle(bl, tl, tr);
            triangle(bl, tr, br);
        }
}

// A face of a cube seen from outside: its normal, and the directions that
// read as right and up there (normal = cross(up, right) in the left-handed world).
struct Face {
    Vec3 normal, right, up;
};
const Face CUBE_FACES[6] = {
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
};

Vertex MakeVertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    return v;
}

}  // namespace

Mesh ProceduralMeshes::Box(const Vec3& size) {
    Mesh m;
    m.name = "box";
    Vec3 half = size * 0.5f;
    for (const Face& f : CUBE_FACES)
        Grid(m, 1, 1, [&](int i, int j) {
            Vec3 p = f.normal + f.right * (2.0f * i - 1.0f) + f.up * (2.0f * j - 1.0f);
            return MakeVertex(p * half, f.normal, Vec2(static_cast<float>(i), static_cast<float>(j)));
        });
    m.RecalculateBounds();
    return m;
}

Mesh ProceduralMeshes::Sphere(float radius, int subdivisions) {
    Mesh m;
    m.name = "sphere";
    int n = std::max(1, subdivisions);
    for (const Face& f : CUBE_FACES)
        Grid(m, n, n, [&](int i, int j) {
            // Spacing the grid by tangents evens out the cells once pushed out.
            float s = std::tan((2.0f * i / n - 1.0f) * PI * 0.25f);
            float t = std::tan((2.0f * j / n - 1.0f) * PI * 0.25f);
            Vec3 dir = glm::normalize(f.normal + f.right * s + f.up * t);
            return MakeVertex(dir * radius, dir, Vec2(static_cast<float>(i) / n, static_cast<float>(j) / n));
        });
    m.RecalculateBounds();
    return m;
}

Mesh ProceduralMeshes::Capsule(float radius, float height, int segments) {
    Mesh m;
    m.name = "capsule";
    int around = std::max(3, segments);
    int cap = std::max(2, around / 4);  // rings per half-sphere
    float middle = std::max(0.0f, height * 0.5f - radius);
    // Rings from the bottom pole to the top pole; the equator ring appears
    // twice, once per half, and the cells between the two make the tube.
    int rows = 2 * cap + 1;
    float totalLength = 2.0f * middle + PI * radius;
    Grid(m, around, rows, [&](int i, int j) {
        bool top = j > cap;
        int k = top ? j - cap - 1 : j;  // 0..cap within the half
        float phi = top ? (static_cast<float>(k) / cap) * PI * 0.5f : (static_cast<float>(k) / cap - 1.0f) * PI * 0.5f;
        float theta = 2.0f * PI * static_cast<float>(i) / around;
        bool pole = (!top && k == 0) || (top && k == cap);
        float ring = pole ? 0.0f : std::cos(phi);  // exactly 0 at the poles, so their triangles drop out
        Vec3 n(ring * std::cos(theta), pole ? (top ? 1.0f : -1.0f) : std::sin(phi), ring * std::sin(theta));
        Vec3 p = n * radius + Vec3(0, top ? middle : -middle, 0);
        // v runs along the surface from pole to pole.
        float arc = top ? middle * 2.0f + radius * (PI * 0.5f + phi) : radius * (phi + PI * 0.5f);
        return MakeVertex(p, n, Vec2(static_cast<float>(i) / around, totalLength > 0 ? arc / totalLength : 0.0f));
    });
    m.RecalculateBounds();
    return m;
}

Mesh ProceduralMeshes::Cylinder(float radius, float height, int segments) {
    Mesh m;
    m.name = "cylinder";
    int around = std::max(3, segments);
    float half = height * 0.5f;
    Grid(m, around, 1, [&](int i, int j) {
        float theta = 2.0f * PI * static_cast<float>(i) / around;
        Vec3 n(std::cos(theta), 0, std::sin(theta));
        return MakeVertex(n * radius + Vec3(0, j ? half : -half, 0), n,
                          Vec2(static_cast<float>(i) / around, static_cast<float>(j)));
    });
    // Caps: a fan about the centre of each end.
    for (int end = 0; end < 2; ++end) {
        float y = end ? half : -half;
        Vec3 n(0, end ? 1.0f : -1.0f, 0);
        auto centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back(MakeVertex(Vec3(0, y, 0), n, Vec2(0.5f, 0.5f)));
        for (int i = 0; i < around; ++i) {
            float theta = 2.0f * PI * static_cast<float>(i) / around;
            Vec2 c(std::cos(theta), std::sin(theta));
            m.vertices.push_back(MakeVertex(Vec3(c.x * radius, y, c.y * radius), n, Vec2(0.5f) + c * 0.5f));
        }
        for (int i = 0; i < around; ++i) {
            uint32_t a = centre + 1 + static_cast<uint32_t>(i);
            uint32_t b = centre + 1 + static_cast<uint32_t>((i + 1) % around);
            if (end)
                m.indices.insert(m.indices.end(), {centre, b, a});
            else
                m.indices.insert(m.indices.end(), {centre, a, b});
        }
    }
    m.RecalculateBounds();
    return m;
}

Mesh ProceduralMeshes::Torus(float radius, float tube, int segments, int sides) {
    Mesh m;
    m.name = "torus";
    int around = std::max(3, segments);
    int ring = std::max(3, sides);
    Grid(m, around, ring, [&](int i, int j) {
        float theta = 2.0f * PI * static_cast<float>(i) / around;
        float phi = 2.0f * PI * static_cast<float>(j) / ring;
        Vec3 out(std::cos(theta), 0, std::sin(theta));
        Vec3 n = out * std::cos(phi) + Vec3(0, std::sin(phi), 0);
        return MakeVertex(out * radius + n * tube, n,
                          Vec2(static_cast<float>(i) / around, static_cast<float>(j) / ring));
    });
    m.RecalculateBounds();
    return m;
}

Mesh ProceduralMeshes::Plane(const Vec2& size, int cells) {
    Mesh m;
    m.name = "plane";
    int n = std::max(1, cells);
    Grid(m, n, n, [&](int i, int j) {
        float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
        return MakeVertex(Vec3((u - 0.5f) * size.x, 0, (v - 0.5f) * size.y), Vec3(0, 1, 0), Vec2(u, v));
    });
    m.RecalculateBounds();
    return m;
}

Mesh ProceduralMeshes::Quad(const Vec2& size) {
    Mesh m;
    m.name = "quad";
    Grid(m, 1, 1, [&](int i, int j) {
        return MakeVertex(Vec3((i - 0.5f) * size.x, (j - 0.5f) * size.y, 0), Vec3(0, 0, -1),
                          Vec2(static_cast<float>(i), static_cast<float>(j)));
    });
    m.RecalculateBounds();
    return m;
}

}  // namespace droplet
