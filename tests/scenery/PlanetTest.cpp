// The procedural sphere with the real components: the faces' grids, the
// reuse of the face objects, the bounded resolution, the value-changed hook
// (the driver's set) and the bake that keeps the meshes as files the game
// reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "app/DriverPath.h"
#include "app/MeshBake.h"
#include "platform/prefs/TempFolder.h"
#include "platform/render/MeshFile.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "scenery/Planet.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

// Planets are made bare: adding the component and setting the resolution builds nothing the tests
// rely on. Each test calls Initialize or OnValidate itself.
class PlanetTest : public HeadlessWorld {
protected:
    Planet* MakePlanet(int resolution) {
        Planet* p = world().CreateGameObject("Planet")->AddComponent<Planet>();
        p->resolution = resolution;
        return p;
    }
    // Dereferences the filter's mesh unchecked, so it may be called only once OnValidate has built
    // the faces.
    static const Mesh& FaceMesh(const Planet& p, int i) { return *p.meshFilters[i]->sharedMesh(); }
};

TEST_F(PlanetTest, EachFaceIsAGridOfResolutionSquaredVerticesAndTwoTrianglesASquare) {
    struct Case {
        int resolution;
        size_t vertices, indices;
    };
    // A face has r * r vertices and (r - 1) * (r - 1) squares of six indices. For 10 that is 100
    // vertices and 81 * 6 = 486 indices; for 64 it is 4096 and 3969 * 6 = 23814.
    for (const Case& c : {Case{2, 4, 6}, Case{3, 9, 24}, Case{10, 100, 486}, Case{64, 4096, 23814}}) {
        // Removes the previous case's planet with its face objects, so each resolution is built
        // from nothing.
        ResetWorld();
        Planet* planet = MakePlanet(c.resolution);
        planet->OnValidate();
        ASSERT_EQ(planet->meshFilters.size(), 6u);
        for (int i = 0; i < 6; ++i) {
            const Mesh& m = FaceMesh(*planet, i);
            EXPECT_EQ(m.vertices.size(), c.vertices) << "resolution " << c.resolution << ", face " << i;
            EXPECT_EQ(m.indices.size(), c.indices) << "resolution " << c.resolution << ", face " << i;
            for (const Vertex& v : m.vertices) {
                ASSERT_NEAR(glm::length(v.position), 1.0f, 1e-5f) << "resolution " << c.resolution;
                // Normals from the triangles point outwards: the winding faces out.
                ASSERT_GT(glm::dot(v.normal, v.position), 0.5f) << "resolution " << c.resolution << ", face " << i;
            }
        }
    }
}

TEST_F(PlanetTest, ResolutionTwoIsACubeWithItsCornersOnTheUnitSphere) {
    Planet* planet = MakePlanet(2);
    planet->OnValidate();
    std::set<std::tuple<int, int, int>> corners;
    size_t vertices = 0;
    // A cube corner such as (1, 1, 1) has length sqrt(3), so pushed onto the unit sphere each
    // coordinate becomes about 0.577 in size.
    const float corner = 1.0f / std::sqrt(3.0f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(FaceMesh(*planet, i).triangleCount(), 2);
        for (const Vertex& v : FaceMesh(*planet, i).vertices) {
            ++vertices;
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(std::fabs(v.position[k]), corner, 1e-5f);
            // Only the signs are kept, which makes the comparison immune to rounding. The set
            // folds the 24 vertices into the eight sign combinations, one per corner.
            corners.insert({v.position.x > 0, v.position.y > 0, v.position.z > 0});
        }
    }
    EXPECT_EQ(vertices, 24u) << "each corner repeated by the three faces that meet there";
    EXPECT_EQ(corners.size(), 8u);
}

TEST_F(PlanetTest, TheFacesPointUpDownLeftRightForwardBackInThatOrder) {
    // An odd resolution is needed for a vertex in the exact middle of a face: with 5 it is row 2,
    // column 2, index 2 * 5 + 2 = 12.
    Planet* planet = MakePlanet(5);
    planet->OnValidate();
    const Vec3 directions[6] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i) {
        const TerrainFace& face = planet->faces()[i];
        EXPECT_EQ(face.localUp, directions[i]);
        // axisA is the direction with its components shifted by one place. For up, (0, 1, 0), it
        // is (1, 0, 0), and the cross product then gives axisB as (0, 0, -1).
        EXPECT_EQ(face.axisA, Vec3(directions[i].y, directions[i].z, directions[i].x));
        EXPECT_EQ(face.axisB, glm::cross(directions[i], face.axisA));
        // The grid's middle vertex lies on the face's direction.
        EXPECT_NEAR(glm::distance(FaceMesh(*planet, i).vertices[12].position, directions[i]), 0.0f, 1e-5f);
    }
}

TEST_F(PlanetTest, ASecondInitializeKeepsTheSixFaceObjectsAndReplacesOnlyTheBuilders) {
    Planet* planet = MakePlanet(4);
    planet->Initialize();
    std::vector<MeshFilter*> first;
    // The raw pointers are kept to compare identity after the rebuild; equal contents would not
    // show that the objects were reused.
    for (const auto& f : planet->meshFilters) first.push_back(f.Get());
    ASSERT_EQ(planet->transform().childCount(), 6);
    for (MeshFilter* f : first) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->gameObject().name, "mesh");
        EXPECT_NE(f->gameObject().GetComponent<MeshRenderer>(), nullptr);
    }

    planet->resolution = 7;
    planet->OnValidate();
    EXPECT_EQ(planet->transform().childCount(), 6) << "no new face objects";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(planet->meshFilters[i].Get(), first[i]);
        // The builders must carry the new resolution although the filters are the old ones, and 7
        // * 7 gives the 49 vertices below.
        EXPECT_EQ(planet->faces()[i].resolution, 7);
        EXPECT_EQ(FaceMesh(*planet, i).vertices.size(), 49u);
        // Compares addresses, not contents: a renderer still holding the mesh of resolution 4
        // would draw an outdated face.
        EXPECT_EQ(first[i]->gameObject().GetComponent<MeshRenderer>()->sharedMesh().get(), &FaceMesh(*planet, i))
            << "the face's renderer draws the rebuilt mesh";
    }
}

TEST_F(PlanetTest, AResolutionOutsideTwoTo256IsBoundedWithOneLogLine) {
    struct Case {
        int given, used;
        bool logged;
    };
    // Both limits are inclusive: 2 and 256 pass unchanged and silently, while their neighbours 1
    // and 257 are moved to the limit and logged. At 1 a face would have a single vertex and no
    // triangle.
    for (const Case& c : {Case{-5, 2, true}, Case{0, 2, true}, Case{1, 2, true}, Case{2, 2, false},
                         Case{256, 256, false}, Case{257, 256, true}, Case{100000, 256, true}}) {
        ResetWorld();
        // Cleared for each case, so the line count below belongs to this planet alone.
        log().Clear();
        Planet* planet = MakePlanet(c.given);
        planet->Initialize();
        // The bounded value is written back into the public field, not just handed to the
        // builders.
        EXPECT_EQ(planet->resolution, c.used) << "given " << c.given;
        EXPECT_EQ(planet->faces()[0].resolution, c.used) << "given " << c.given;
        EXPECT_EQ(log().Lines().size(), c.logged ? 1u : 0u) << "given " << c.given;
    }
}

TEST_F(PlanetTest, TheDriversSetRunsTheValueChangedHook) {
    Planet* planet = MakePlanet(3);
    planet->OnValidate();
    DriverPath path;
    std::string error;
    // The path names the object, then the component and its field. The value is written through
    // it, as the driver would, and not by assignment.
    ASSERT_TRUE(path.Resolve(world(), "Name:Planet/Planet.resolution", false, error)) << error;
    ASSERT_TRUE(path.Write(12, error)) << error;
    // The test does not call OnValidate after the write, so 12 * 12 = 144 vertices on the last
    // face prove that Write ran the hook.
    EXPECT_EQ(FaceMesh(*planet, 5).vertices.size(), 144u);
    // An out-of-range number is no error for the driver: Write succeeds and the hook corrects the
    // value afterwards.
    ASSERT_TRUE(path.Write(999, error)) << error;
    EXPECT_EQ(planet->resolution, 256) << "bounded by the hook";
}

// A planet prefab in a scratch asset folder: a bake writes the six face
// meshes; a scene that uses the prefab reads them back, and a face whose
// file is missing draws nothing and is named in the log.
class PlanetBakeTest : public HeadlessWorld {
protected:
    // Writes a ball prefab whose planet lists six filter ids, a scene holding that prefab, and a
    // build list with that scene. Face 0, for example, has the id face0 and the file
    // meshes/ball/face0.mesh; the bake writes to these names and the renderers later read from
    // them.
    void SetUp() override {
        std::filesystem::create_directories(folder / "prefabs");
        std::filesystem::create_directories(folder / "scenes");
        std::string children, filters;
        for (int i = 0; i < 6; ++i) {
            const std::string id = "face" + std::to_string(i);
            // The separator goes before every entry but the first, since JSON allows no trailing
            // comma.
            filters += std::string(i ? ", " : "") + "\"" + id + "\"";
            children += std::string(i ? ", " : "") + R"({"name": "mesh", "components": [{"type": "MeshFilter", "id": ")" +
                        id + R"(", "mesh": "meshes/ball/)" + id + R"(.mesh"}, {"type": "MeshRenderer"}]})";
        }
        Write("prefabs/ball.json", R"({"name": "Ball", "components": [{"type": "Planet", "resolution": 6, "meshFilters": [)" +
                                       filters + "]}], \"children\": [" + children + "]}");
        Write("scenes/ball.json", R"({"objects": [{"prefab": "prefabs/ball.json"}]})");
        Write("build.json", R"({"scenes": ["scenes/ball.json"]})");
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it. It creates no folders, which is why SetUp makes them first.
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
    // Returns the bake's result, 0 for success and 1 for failure, and appends what it printed to
    // `printed`. The text of several bakes in one test therefore adds up.
    int Bake(const std::string& file) {
        std::FILE* out = std::tmpfile();
        int rc = MeshBake::Bake(folder.Path(), file, out);
        // The stream was just written; it must be repositioned before reading, and from its start
        // to catch the whole output.
        std::rewind(out);
        // A longer line arrives in pieces, which the appending joins again.
        char line[512];
        while (std::fgets(line, sizeof line, out)) printed += line;
        std::fclose(out);
        log().Clear();  // the bake's own world woke the filters before their files were there
        return rc;
    }
    TempFolder folder;
    std::string printed;
};

TEST_F(PlanetBakeTest, TheBakeWritesTheFacesAndTheGameDrawsThemFromTheFiles) {
    ASSERT_EQ(Bake("prefabs/ball.json"), 0) << printed;
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(printed.find("wrote meshes/ball/face" + std::to_string(i) + ".mesh (36 vertices"), std::string::npos)
            << printed;

    ASSERT_TRUE(LoadBuildScene(folder.Path(), 0));
    // The message is evaluated only when the check fails, so Lines()[0] is not touched on an empty
    // log.
    EXPECT_TRUE(log().Lines().empty()) << log().Lines()[0];
    auto* planet = world().Find("Ball")->GetComponent<Planet>();
    for (int i = 0; i < 6; ++i) {
        MeshFilter* filter = planet->meshFilters[i].Get();
        EXPECT_EQ(filter->sharedMesh(), nullptr) << "nothing is built at run time";
        auto drawn = filter->gameObject().GetComponent<MeshRenderer>()->sharedMesh();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->vertices.size(), 36u);
        // Resolution 6 gives 5 * 5 squares of six indices, 150.
        EXPECT_EQ(drawn->indices.size(), 150u);
        // The normals must survive the trip through the file and still point outwards.
        for (const Vertex& v : drawn->vertices) EXPECT_GT(glm::dot(v.normal, v.position), 0.5f);
    }
}

TEST_F(PlanetBakeTest, AMissingFaceFileIsNamedAndThatFaceDrawsNothing) {
    ASSERT_EQ(Bake("scenes/ball.json"), 0) << printed << " (a scene file bakes as well as a prefab)";
    // Removed after a complete bake, so the other five faces keep their files and just one can be
    // missed.
    std::filesystem::remove(folder / "meshes/ball/face3.mesh");
    ASSERT_TRUE(LoadBuildScene(folder.Path(), 0));
    ASSERT_EQ(log().Lines().size(), 1u);
    EXPECT_NE(log().Lines()[0].find("meshes/ball/face3.mesh"), std::string::npos) << log().Lines()[0];
    auto* planet = world().Find("Ball")->GetComponent<Planet>();
    for (int i = 0; i < 6; ++i) {
        auto drawn = planet->meshFilters[i]->gameObject().GetComponent<MeshRenderer>()->sharedMesh();
        // True for face 3 alone: its renderer has no mesh while the other five have theirs.
        EXPECT_EQ(drawn == nullptr, i == 3) << "face " << i;
    }
    // Frames must still run with a renderer that has nothing to draw.
    StepFrames(3);
}

TEST_F(PlanetBakeTest, AGeneratedMeshWithoutAFileNameIsReportedAndTheBakeFails) {
    // This planet lists no filters, so its faces are generated without any file name to be written
    // under.
    Write("prefabs/loose.json", R"({"name": "Loose", "components": [{"type": "Planet", "resolution": 3}]})");
    EXPECT_EQ(Bake("prefabs/loose.json"), 1);
    EXPECT_NE(printed.find("names no mesh file"), std::string::npos) << printed;
    // A file that does not exist fails with the same code, but the message names the file.
    EXPECT_EQ(Bake("prefabs/absent.json"), 1);
    EXPECT_NE(printed.find("prefabs/absent.json: cannot be read"), std::string::npos) << printed;
}

}  // namespace
}  // namespace droplet::test
