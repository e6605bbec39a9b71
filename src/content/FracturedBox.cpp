/*
 * Breaks a box into convex pieces, one around each of a set of random sites. Build starts every
 * piece as the whole box and has Clip cut it at the plane halfway to each other site, which leaves
 * the points nearest its own site. What remains is turned into a mesh about its own centre, with
 * its volume measured by Volume.
 */
#include "content/FracturedBox.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"

namespace droplet {

namespace {

// Corners this close to a cutting plane count as lying on it; Clip's first test and its cutting
// loop must share the value to agree.
constexpr float EPS = 1e-5f;

// A convex polyhedron as faces; each face's corners wind clockwise seen
// from outside (cross(b - a, c - a) along the outward normal).
struct Polygon {
    std::vector<Vec3> corners;
    Vec3 normal;
};
using Polyhedron = std::vector<Polygon>;

// In each row cross(up, right) equals n, which gives the winding described above; swapping the two
// would turn that face inside out.
Polyhedron BoxShape(const Vec3& half) {
    struct Side {
        Vec3 n, right, up;
    };
    const Side sides[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    Polyhedron p;
    for (const Side& s : sides) {
        Polygon f;
        f.normal = s.n;
        for (Vec2 c : {Vec2(-1, -1), Vec2(-1, 1), Vec2(1, 1), Vec2(1, -1)})
            f.corners.push_back((s.n + s.right * c.x + s.up * c.y) * half);
        p.push_back(f);
    }
    return p;
}

// Keeps the part of the polyhedron where dot(n, x) <= d and closes the cut.
Polyhedron Clip(const Polyhedron& shape, const Vec3& n, float d) {
    bool removes = false, keeps = false;
    for (const Polygon& f : shape)
        for (const Vec3& c : f.corners) {
            float dist = glm::dot(n, c) - d;
            removes |= dist > EPS;
            keeps |= dist < -EPS;
        }
    // A plane that merely touches the shape returns it as it is, without adding a cap.
    if (!removes) return shape;
    if (!keeps) return {};

    Polyhedron out;
    std::vector<Vec3> cut;
    for (const Polygon& f : shape) {
        Polygon kept;
        kept.normal = f.normal;
        size_t count = f.corners.size();
        for (size_t i = 0; i < count; ++i) {
            const Vec3& a = f.corners[i];
            const Vec3& b = f.corners[(i + 1) % count];
            float da = glm::dot(n, a) - d, db = glm::dot(n, b) - d;
            if (da <= EPS) kept.corners.push_back(a);
            // A corner on the plane is itself a cut point, so the edges meeting there need no
            // crossing computed.
            if (std::fabs(da) <= EPS) {
                cut.push_back(a);
            } else if ((da < -EPS && db > EPS) || (da > EPS && db < -EPS)) {
                // With da = -1 and db = 3 the factor is 0.25, so the crossing lies a quarter of
                // the way from a to b.
                Vec3 x = a + (b - a) * (da / (da - db));
                kept.corners.push_back(x);
                cut.push_back(x);
            }
        }
        if (kept.corners.size() >= 3) out.push_back(kept);
    }
    // The cap: the cut points, deduplicated and ordered around their middle,
    // wound clockwise seen from outside (along n).
    std::vector<Vec3> cap;
    // Two faces share each cut edge and both add its crossing, so points arrive twice.
    for (const Vec3& p : cut)
        if (std::none_of(cap.begin(), cap.end(), [&](const Vec3& q) { return glm::length(p - q) < 1e-4f; }))
            cap.push_back(p);
    if (cap.size() >= 3) {
        Vec3 mid(0.0f);
        for (const Vec3& p : cap) mid += p;
        mid /= static_cast<float>(cap.size());
        Vec3 axisA = glm::normalize(cap[0] - mid);
        Vec3 axisB = glm::cross(n, axisA);
        auto angle = [&](const Vec3& p) { return std::atan2(glm::dot(p - mid, axisB), glm::dot(p - mid, axisA)); };
        std::sort(cap.begin(), cap.end(), [&](const Vec3& p, const Vec3& q) { return angle(p) < angle(q); });
        Vec3 winding(0.0f);
        // The summed cross products point along the normal the corners wind around; if that
        // opposes n, the order is reversed to keep the winding rule.
        for (size_t i = 0; i < cap.size(); ++i) winding += glm::cross(cap[i] - mid, cap[(i + 1) % cap.size()] - mid);
        if (glm::dot(winding, n) < 0.0f) std::reverse(cap.begin(), cap.end());
        out.push_back(Polygon{cap, n});
    }
    return out;
}

// Adds up the tetrahedra from the inner point to each face's triangles. Taking absolute values is
// right only while that point lies inside the convex shape.
float Volume(const Polyhedron& shape, const Vec3& inside) {
    float v = 0.0f;
    for (const Polygon& f : shape)
        for (size_t k = 1; k + 1 < f.corners.size(); ++k)
            v += std::fabs(glm::dot(f.corners[0] - inside, glm::cross(f.corners[k] - inside, f.corners[k + 1] - inside))) / 6.0f;
    return v;
}

}  // namespace

std::vector<FracturePiece> FracturedBox::Build(const Vec3& size, int pieces, uint32_t seed) {
    // The lower bound keeps half above zero, since the texture coordinates divide by it.
    Vec3 half = glm::max(size, Vec3(1e-3f)) * 0.5f;
    // A count of 0 gives one piece, the uncut box, and 1000 gives at most 64.
    int n = std::clamp(pieces, 1, 64);
    Random random(seed ? seed : 1);
    // Sites jittered within a shrunken box, so no cell is a sliver at a face.
    std::vector<Vec3> sites;
    for (int i = 0; i < n; ++i)
        sites.emplace_back(random.Range(-0.85f, 0.85f) * half.x, random.Range(-0.85f, 0.85f) * half.y,
                           random.Range(-0.85f, 0.85f) * half.z);

    std::vector<FracturePiece> out;
    for (int i = 0; i < n; ++i) {
        Polyhedron cell = BoxShape(half);
        for (int j = 0; j < n && !cell.empty(); ++j) {
            // Sites that coincide have no direction between them to normalise, so no plane is cut.
            if (j == i || glm::length(sites[j] - sites[i]) < 1e-6f) continue;
            Vec3 normal = glm::normalize(sites[j] - sites[i]);
            // Sites at x = 0.2 and x = 0.6 give the plane x = 0.4, and the first one's cell keeps
            // the side below it.
            cell = Clip(cell, normal, glm::dot(normal, (sites[i] + sites[j]) * 0.5f));
        }
        if (cell.empty()) continue;

        FracturePiece piece;
        // An average of corners lies inside a convex cell, as Volume needs, even though a corner
        // counts once for each face it is on.
        Vec3 centre(0.0f);
        int corners = 0;
        for (const Polygon& f : cell)
            for (const Vec3& c : f.corners) {
                centre += c;
                ++corners;
            }
        centre /= static_cast<float>(corners);
        piece.centre = centre;
        piece.volume = Volume(cell, centre);
        Mesh& m = piece.mesh;
        m.name = "fracture piece";
        for (const Polygon& f : cell) {
            // Texture coordinates: the face projected on its two widest axes.
            Vec3 a = glm::abs(f.normal);
            // A normal of (0.2, 0.9, 0.3) drops y and maps x and z.
            int drop = a.x > a.y && a.x > a.z ? 0 : (a.y > a.z ? 1 : 2);
            int u = drop == 0 ? 2 : 0, v = drop == 1 ? 2 : 1;
            auto base = static_cast<uint32_t>(m.vertices.size());
            for (const Vec3& c : f.corners) {
                Vertex vx;
                vx.position = c - centre;
                vx.normal = f.normal;
                // Uses the position in the box, not in the piece, so the texture runs from 0 to 1
                // across the whole box and pieces cut from one side still match.
                vx.uv = Vec2(c[u] / (2.0f * half[u]) + 0.5f, c[v] / (2.0f * half[v]) + 0.5f);
                m.vertices.push_back(vx);
            }
            // A fan from the first corner keeps the face's winding; five corners give three
            // triangles.
            for (uint32_t k = 1; k + 1 < f.corners.size(); ++k)
                m.indices.insert(m.indices.end(), {base, base + k, base + k + 1});
        }
        m.RecalculateBounds();
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace droplet
