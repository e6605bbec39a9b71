// The procedural meshes and fracture pieces of src/content, as the renderer
// gets them from the mesh library.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/FracturedBox.h"
#include "content/ProceduralMeshes.h"
#include "content/RenderContent.h"
#include "platform/render/MeshLibrary.h"

namespace droplet::test {
namespace {

struct ShapeCase {
    const char* label;
    MeshParams params;
    size_t vertices;
    size_t indices;
    Vec3 size;  // expected extent of the bounds
};

MeshParams Params(const char* mesh, Vec3 size = Vec3(0.0f), float radius = 0, float height = 0, float tube = 0,
                  int segments = 0) {
    MeshParams p;
    p.mesh = mesh;
    p.size = size;
    p.radius = radius;
    p.height = height;
    p.tube = tube;
    p.segments = segments;
    return p;
}

class MeshContentTest : public ::testing::TestWithParam<ShapeCase> {
protected:
    void SetUp() override { RegisterRenderContent(); }
};

TEST_P(MeshContentTest, CountsBoundsNormalsAndWinding) {
    const ShapeCase& c = GetParam();
    auto mesh = MeshLibrary::Get(c.params);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices.size(), c.vertices);
    EXPECT_EQ(mesh->indices.size(), c.indices);
    ASSERT_EQ(mesh->indices.size() % 3, 0u);
    for (uint32_t i : mesh->indices) ASSERT_LT(i, mesh->vertices.size());

    Vec3 extent = mesh->boundsMax() - mesh->boundsMin();
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(extent[a], c.size[a], 1e-4f) << "axis " << a;
    Vec3 middle = (mesh->boundsMax() + mesh->boundsMin()) * 0.5f;
    EXPECT_NEAR(glm::length(middle), 0.0f, 1e-4f) << "meshes are centred on the origin";

    for (const Vertex& v : mesh->vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    // Every triangle faces the way its corners' normals point: clockwise
    // seen from the front, as the GL device culls.
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        const Vertex& a = mesh->vertices[mesh->indices[t]];
        const Vertex& b = mesh->vertices[mesh->indices[t + 1]];
        const Vertex& d = mesh->vertices[mesh->indices[t + 2]];
        Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
        ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
}

// Counts: box 6 faces x 4 corners; sphere 6 faces of (n+1)^2 corners and
// n^2 cells; cylinder a side grid of (s+1) x 2 plus two fans of s + 1;
// torus (s+1) x (r+1) grid; capsule (s+1) x (2 cap + 2) rings less the
// degenerate triangles at the poles.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshContentTest,
    ::testing::Values(ShapeCase{"box_default", Params("box"), 24, 36, Vec3(1, 1, 1)},
                      ShapeCase{"box_sized", Params("box", Vec3(2, 3, 4)), 24, 36, Vec3(2, 3, 4)},
                      ShapeCase{"sphere_4", Params("sphere", Vec3(0), 1.5f, 0, 0, 4), 6 * 25, 6 * 16 * 6, Vec3(3.0f)},
                      ShapeCase{"cylinder_8", Params("cylinder", Vec3(0), 0.5f, 3.0f, 0, 8), 18 + 2 * 9,
                                8 * 6 + 2 * 8 * 3, Vec3(1.0f, 3.0f, 1.0f)},
                      ShapeCase{"torus_32", Params("torus", Vec3(0), 2.0f, 0, 0.5f, 32), 33 * 13, 32 * 12 * 6,
                                Vec3(5.0f, 1.0f, 5.0f)},
                      ShapeCase{"capsule_8", Params("capsule", Vec3(0), 0.5f, 3.0f, 0, 8), 9 * 6,
                                8 * 5 * 6 - 2 * 8 * 3, Vec3(1.0f, 3.0f, 1.0f)},
                      ShapeCase{"plane_2", Params("plane", Vec3(6, 0, 4), 0, 0, 0, 2), 9, 24, Vec3(6, 0, 4)},
                      ShapeCase{"quad", Params("quad", Vec3(2, 1, 0)), 4, 6, Vec3(2, 1, 0)}),
    [](const ::testing::TestParamInfo<ShapeCase>& tested) { return std::string(tested.param.label); });

TEST(MeshShapes, SphereVerticesLieOnTheRadiusWithOutwardNormals) {
    for (float radius : {0.5f, 2.0f}) {
        Mesh m = ProceduralMeshes::Sphere(radius, 6);
        for (const Vertex& v : m.vertices) {
            ASSERT_NEAR(glm::length(v.position), radius, 1e-4f * radius);
            ASSERT_NEAR(glm::dot(v.normal, v.position / radius), 1.0f, 1e-4f);
        }
    }
}

TEST(MeshShapes, CapsuleAndTorusSurfacesKeepTheirDistances) {
    // Capsule: every point is radius away from the segment between the
    // centres of its end caps.
    Mesh capsule = ProceduralMeshes::Capsule(0.4f, 2.0f, 12);
    for (const Vertex& v : capsule.vertices) {
        Vec3 onAxis(0, glm::clamp(v.position.y, -0.6f, 0.6f), 0);
        ASSERT_NEAR(glm::length(v.position - onAxis), 0.4f, 1e-4f);
    }
    // Torus: every point is tube away from the ring of the given radius.
    Mesh torus = ProceduralMeshes::Torus(1.0f, 0.25f, 24, 10);
    for (const Vertex& v : torus.vertices) {
        Vec3 flat(v.position.x, 0, v.position.z);
        Vec3 ring = glm::normalize(flat) * 1.0f;
        ASSERT_NEAR(glm::length(v.position - ring), 0.25f, 1e-4f);
    }
}

// ---------------------------------------------------------------- fracture

float BoxVolume(const Vec3& s) { return s.x * s.y * s.z; }

TEST(FracturedBoxTest, PiecesFillTheBoxExactly) {
    const Vec3 size(2.0f, 1.0f, 3.0f);
    for (int count : {1, 5, 12}) {
        SCOPED_TRACE("pieces " + std::to_string(count));
        auto pieces = FracturedBox::Build(size, count, 42);
        ASSERT_EQ(static_cast<int>(pieces.size()), count);
        float volume = 0.0f;
        Vec3 lo(1e9f), hi(-1e9f);
        for (const FracturePiece& p : pieces) {
            EXPECT_GT(p.volume, 0.0f);
            volume += p.volume;
            ASSERT_FALSE(p.mesh.vertices.empty());
            for (const Vertex& v : p.mesh.vertices) {
                Vec3 inBox = v.position + p.centre;
                for (int a = 0; a < 3; ++a) ASSERT_LE(std::fabs(inBox[a]), size[a] * 0.5f + 1e-4f);
                lo = glm::min(lo, inBox);
                hi = glm::max(hi, inBox);
                ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            }
        }
        // Together the pieces reach every face of the box and fill its volume.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], -size[a] * 0.5f, 1e-4f);
            EXPECT_NEAR(hi[a], size[a] * 0.5f, 1e-4f);
        }
        EXPECT_NEAR(volume, BoxVolume(size), BoxVolume(size) * 1e-3f);
    }
}

TEST(FracturedBoxTest, PiecesAreClosedConvexAndFaceOutwards) {
    auto pieces = FracturedBox::Build(Vec3(1.0f), 8, 7);
    for (const FracturePiece& p : pieces) {
        // The piece's own centre lies behind every face: convex, outward
        // winding. The surface is closed: the face areas' vectors cancel.
        Vec3 areaSum(0.0f);
        for (size_t t = 0; t < p.mesh.indices.size(); t += 3) {
            const Vec3& a = p.mesh.vertices[p.mesh.indices[t]].position;
            const Vec3& b = p.mesh.vertices[p.mesh.indices[t + 1]].position;
            const Vec3& c = p.mesh.vertices[p.mesh.indices[t + 2]].position;
            Vec3 n = glm::cross(b - a, c - a);
            areaSum += n;
            ASSERT_GE(glm::dot(n, a), -1e-5f) << "a face looks at the piece's centre";
            ASSERT_GT(glm::dot(n, p.mesh.vertices[p.mesh.indices[t]].normal), -1e-6f);
        }
        EXPECT_NEAR(glm::length(areaSum), 0.0f, 1e-3f);
    }
}

TEST(FracturedBoxTest, TheSeedDecidesThePieces) {
    auto a = FracturedBox::Build(Vec3(1.0f), 6, 3);
    auto b = FracturedBox::Build(Vec3(1.0f), 6, 3);
    auto c = FracturedBox::Build(Vec3(1.0f), 6, 4);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].centre, b[i].centre);
        EXPECT_EQ(a[i].mesh.vertices.size(), b[i].mesh.vertices.size());
    }
    bool differs = false;
    for (size_t i = 0; i < std::min(a.size(), c.size()); ++i) differs |= a[i].centre != c[i].centre;
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace droplet::test
