// Named meshes: one shared mesh per name and parameters, built on demand.
#include "platform/render/MeshLibrary.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/engine/TestRenderContent.h"

namespace droplet::test {
namespace {

// Requests spheres by their parameters and an unknown shape by its name, and checks the library's
// answers by pointer identity, mesh bounds and the number of log entries.
MeshParams Sphere(float radius) {
    MeshParams p;
    p.mesh = "sphere";
    p.radius = radius;
    return p;
}

TEST(MeshLibraryTest, EqualParametersShareOneMeshAndUnknownNamesAreLoggedOnce) {
    RegisterTestRenderContent();
    auto a = MeshLibrary::Get(Sphere(0.5f));
    auto b = MeshLibrary::Get(Sphere(0.5f));
    auto c = MeshLibrary::Get(Sphere(0.75f));
    ASSERT_TRUE(a && c);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_FLOAT_EQ(c->boundsMax().x, 0.75f) << "the builder got the parameters";
    // The capture starts before the first request for the unknown name, so the single entry
    // counted below comes from that request and the repeat adds none.
    LogCapture log;
    MeshParams unknown;
    unknown.mesh = "dodecahedron";
    EXPECT_EQ(MeshLibrary::Get(unknown), nullptr);
    EXPECT_EQ(MeshLibrary::Get(unknown), nullptr);
    EXPECT_EQ(log.Count("dodecahedron"), 1);
}

}  // namespace
}  // namespace droplet::test
