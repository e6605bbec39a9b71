// Mesh files: what goes in comes back (normals recomputed from the
// triangles), damaged files are refused with a reason, and a MeshFilter
// draws the file its scene names, or nothing, with one log line, when the
// file is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/prefs/TempFolder.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFile.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet {
namespace {

// A square of two triangles facing -z (the winding's front, see Mesh.h),
// with uvs.
Mesh Square() {
    Mesh m;
    // The order runs bottom left, top left, top right, bottom right, and the indices below rely on
    // it.
    const Vec3 corners[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        Vertex v;
        v.position = corners[i];
        v.normal = Vec3(7, 7, 7);  // not what a read gives back
        // Dropping z turns the corner into its uv, so each vertex has a different uv and a mix-up
        // between vertices would show.
        v.uv = Vec2(corners[i]);
        m.vertices.push_back(v);
    }
    // Both triangles use the diagonal from 0 to 2. For the first, the edges (0, 1, 0) and (1, 1,
    // 0) have the cross product (0, 0, -1), which is the normal the tests expect.
    m.indices = {0, 1, 2, 0, 2, 3};
    return m;
}

TEST(MeshFileTest, AMeshComesBackWithItsPositionsUvsAndTrianglesAndNormalsFromThem) {
    const Mesh square = Square();
    Mesh back;
    std::string error;
    ASSERT_TRUE(MeshFile::Decode(MeshFile::Encode(square), back, error)) << error;
    ASSERT_EQ(back.vertices.size(), 4u);
    EXPECT_EQ(back.indices, square.indices);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(back.vertices[i].position, square.vertices[i].position);
        EXPECT_EQ(back.vertices[i].uv, square.vertices[i].uv);
        EXPECT_EQ(back.vertices[i].normal, Vec3(0, 0, -1)) << "recomputed, facing the front";
    }
    EXPECT_EQ(back.boundsMax(), Vec3(1, 1, 0));
    // A decoded mesh gets a new id even though it describes the same square.
    EXPECT_NE(back.id(), square.id());
}

TEST(MeshFileTest, MoreThan65536VerticesTakeWideIndices) {
    Mesh big;
    big.vertices.resize(70000);
    for (size_t i = 0; i < big.vertices.size(); ++i) big.vertices[i].position = Vec3(static_cast<float>(i), 0, 1);
    // 69999 does not fit in 16 bits and would come back as 69999 - 65536 = 4463 if it were cut
    // down, so the comparison below fails unless wider indices are written.
    big.indices = {0, 69999, 1};
    Mesh back;
    std::string error;
    ASSERT_TRUE(MeshFile::Decode(MeshFile::Encode(big), back, error)) << error;
    EXPECT_EQ(back.indices, big.indices);
}

// Version 1 files (floats one after another, indices as they are) are
// still read: baked files of an older build keep working.
TEST(MeshFileTest, AVersionOneFileStillReads) {
    std::string bytes = "DMSH";
    // Appends the lowest byte first whatever the machine's own byte order, so u32(1) gives the
    // bytes 1, 0, 0, 0.
    auto u32 = [&bytes](uint32_t v) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    auto f32 = [&u32](float f) {
        uint32_t v;
        // Copying the bytes gives the float's bit pattern without a conversion of its value; a
        // cast would turn 2.5 into 2.
        std::memcpy(&v, &f, 4);
        u32(v);
    };
    // After the four letters come the version, 1, then a count of three vertices and three
    // indices. The vertices that follow are positions alone, nine floats for three points.
    u32(1), u32(3), u32(3), u32(0);
    for (float f : {0.0f, 0.0f, 0.0f, 0.0f, 2.5f, 0.0f, -1.0f, 0.0f, 0.0f}) f32(f);
    // Three indices of two bytes each, low byte first: 0, 2, 1. The order is not ascending, so a
    // reader that lost it would be noticed.
    for (char c : {0, 0, 2, 0, 1, 0}) bytes.push_back(c);
    Mesh back;
    std::string error;
    ASSERT_TRUE(MeshFile::Decode(bytes, back, error)) << error;
    ASSERT_EQ(back.vertices.size(), 3u);
    EXPECT_EQ(back.vertices[1].position, Vec3(0, 2.5f, 0));
    EXPECT_EQ(back.vertices[2].position, Vec3(-1, 0, 0));
    EXPECT_EQ(back.indices, (std::vector<uint32_t>{0, 2, 1}));
}

TEST(MeshFileTest, DamagedBytesAreRefusedWithAReason) {
    const std::string good = MeshFile::Encode(Square());
    std::string badIndex = good;
    badIndex[badIndex.size() - 2] = 9;  // the last index: 9 of 4 vertices
    std::string badVersion = good;
    // The version follows the four header letters, so offset 4 is its lowest byte and the file now
    // claims version 3.
    badVersion[4] = 3;
    std::string hugeCount = good;
    // The vertex count takes bytes 8 to 11, lowest first, so this sets its top byte: 4 becomes
    // 0x7f000004, or 2130706436. The count has to be checked against the file's length and
    // refused.
    hugeCount[11] = 0x7f;  // vertex count near 2^31 in a file of 100 bytes
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Each reason is a fragment looked for in the error text. One byte missing and one byte extra
    // give the same reason, since the length has to match the header exactly. The other magic
    // keeps the file's length, so the header alone is wrong there.
    for (const Case& c : {Case{"empty", "", "no DMSH header"}, Case{"other magic", "PNG" + good.substr(3), "no DMSH"},
                          Case{"cut short", good.substr(0, good.size() - 1), "cut-short"},
                          Case{"a byte too many", good + "x", "cut-short"}, Case{"huge count", hugeCount, "cut-short"},
                          Case{"newer version", badVersion, "version 3"}, Case{"index past the end", badIndex, "past"}}) {
        Mesh out;
        std::string error;
        EXPECT_FALSE(MeshFile::Decode(c.bytes, out, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

class MeshFilterTest : public test::EngineWorld {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "meshes");
        std::string error;
        ASSERT_TRUE(MeshFile::Write(Square(), folder / "meshes/square.mesh", error)) << error;
        // The stream is a temporary that closes at the end of this statement, so the build list is
        // complete on disk before the next line reads it.
        std::ofstream(folder / "build.json") << R"({"scenes": ["filters.json"]})";
        ASSERT_TRUE(world().scenes.LoadBuildList(folder.Path()));  // the asset folder the filters read
    }
    // A scene of two objects with mesh filters naming these files.
    void Load(const std::string& first, const std::string& second) {
        // The names are pasted between JSON quotes as they are, so they must not contain quotes or
        // backslashes.
        const std::string text = R"({"objects": [
            {"name": "A", "components": [{"type": "MeshFilter", "mesh": ")" + first + R"("}, {"type": "MeshRenderer"}]},
            {"name": "B", "components": [{"type": "MeshFilter", "mesh": ")" + second + R"("}, {"type": "MeshRenderer"}]}]})";
        Scene& scene = world().CreateScene("filters", -1);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneLoader::LoadText(world(), scene, folder.Path(), "filters.json", text, errors)) << errors[0];
        world().ActivateScene(scene);
    }
    // Gives the mesh the object's renderer would draw, which is null when its filter has none. The
    // object itself must exist and have a MeshRenderer.
    std::shared_ptr<const Mesh> Drawn(const char* name) {
        return world().Find(name)->GetComponent<MeshRenderer>()->sharedMesh();
    }
    test::TempFolder folder;
};

TEST_F(MeshFilterTest, ObjectsNamingOneFileShareItsMesh) {
    Load("meshes/square.mesh", "meshes/square.mesh");
    ASSERT_NE(Drawn("A"), nullptr);
    // The pointers are compared, so two equal meshes read separately would not pass.
    EXPECT_EQ(Drawn("A"), Drawn("B"));
    EXPECT_EQ(Drawn("A")->triangleCount(), 2);
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(MeshFilterTest, AMissingFileIsNamedOnceAndItsObjectDrawsNothing) {
    // The first name is a good file, so the single log line has to come from the second.
    Load("meshes/square.mesh", "meshes/gone.mesh");
    ASSERT_EQ(log().Lines().size(), 1u);
    EXPECT_NE(log().Lines()[0].find("meshes/gone.mesh"), std::string::npos) << log().Lines()[0];
    EXPECT_EQ(Drawn("B"), nullptr);

    GameObject* camera = world().CreateGameObject("Camera");
    camera->AddComponent<Camera>();
    // Three units in front of the square's centre, on the -z side its front faces, so A would be
    // drawn and a count of one has to mean that B was left out.
    camera->transform().SetPosition(Vec3(0.5f, 0.5f, -3));
    NullRenderDevice device;
    Renderer renderer(device);
    renderer.Render(world());
    EXPECT_EQ(renderer.lastFrame().objects, 1) << "only A's square";
    EXPECT_EQ(renderer.lastFrame().meshBatches, 1);
}

TEST_F(MeshFilterTest, AMeshBuiltInCodeIsDrawnInPlaceOfTheFileAndItsChangesShow) {
    Load("meshes/square.mesh", "meshes/square.mesh");
    auto* filter = world().Find("A")->GetComponent<MeshFilter>();
    auto built = std::make_shared<Mesh>(Square());
    filter->SetSharedMesh(built);
    EXPECT_EQ(Drawn("A").get(), built.get());
    // The pointer stays the same when a mesh is rebuilt in place, so the id is what tells that its
    // contents changed.
    const uint64_t before = built->id();
    built->Clear();
    EXPECT_NE(built->id(), before) << "a rebuilt mesh is uploaded again";
    // Clearing the override goes back to the mesh shared with B, not to a fresh read or to
    // nothing.
    filter->SetSharedMesh(nullptr);
    EXPECT_EQ(Drawn("A"), Drawn("B")) << "back to the file's";
}

TEST(MeshNormalsTest, ASharedCornerAveragesItsFacesAndAnUnusedVertexPointsUp) {
    Mesh m;
    m.vertices.resize(5);
    // Two squares' halves meeting at a right angle along the y axis: one in
    // the z = 0 plane facing -z, one in the x = 0 plane facing -x.
    m.vertices[0].position = {0, 0, 0};
    m.vertices[1].position = {0, 1, 0};
    m.vertices[2].position = {1, 0, 0};
    m.vertices[3].position = {0, 0, 1};
    m.vertices[4].position = {5, 5, 5};
    // Corners 0 and 1 belong to both triangles, 2 and 3 to one each, and 4 to none, which covers
    // the three cases checked below.
    m.indices = {0, 1, 2, 0, 3, 1};
    m.RecalculateNormals();
    EXPECT_NEAR(glm::distance(m.vertices[2].normal, Vec3(0, 0, -1)), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(m.vertices[3].normal, Vec3(-1, 0, 0)), 0.0f, 1e-6f);
    // The two faces are equal in size, so their normals (0, 0, -1) and (-1, 0, 0) count equally
    // and add up to (-1, 0, -1), about (-0.71, 0, -0.71) at unit length.
    EXPECT_NEAR(glm::distance(m.vertices[0].normal, glm::normalize(Vec3(-1, 0, -1))), 0.0f, 1e-6f);
    // No face adds to this vertex, so its sum is zero and has no direction to normalize. It gets a
    // fixed unit vector instead.
    EXPECT_EQ(m.vertices[4].normal, Vec3(0, 1, 0));
}

}  // namespace
}  // namespace droplet
