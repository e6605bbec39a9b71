/*
 * Connects names to the functions that build meshes and textures. Mesh makers turn MeshParams into
 * arguments, replacing unset values by defaults and capping segment counts, while texture makers
 * take no parameters and fix their sizes and colours here. A static flag turns repeated calls into
 * no-ops.
 */
#include "content/RenderContent.h"

#include <algorithm>

#include "content/ProceduralIcons.h"
#include "content/ProceduralMeshes.h"
#include "content/ProceduralTextures.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/TextureLibrary.h"

namespace droplet {

namespace {
// Zero, negative and NaN values all fail the test and give the fallback.
float Or(float v, float fallback) { return v > 0.0f ? v : fallback; }
int Or(int v, int fallback) { return v > 0 ? v : fallback; }
}  // namespace

void RegisterRenderContent() {
    // A plain flag without a lock, so calls must not overlap on several threads.
    static bool done = false;
    if (done) return;
    done = true;

    MeshLibrary::Register("box", [](const MeshParams& p) {
        // Each axis falls back on its own: size (2, 0, 0) gives a 2 x 1 x 1 box.
        return ProceduralMeshes::Box(Vec3(Or(p.size.x, 1.0f), Or(p.size.y, 1.0f), Or(p.size.z, 1.0f)));
    });
    MeshLibrary::Register("sphere", [](const MeshParams& p) {
        // Segments count per cube face, so cost grows with the square: the cap of 64 already means
        // 6 * 64 * 64 = 24576 cells.
        return ProceduralMeshes::Sphere(Or(p.radius, 0.5f), std::min(Or(p.segments, 8), 64));
    });
    MeshLibrary::Register("capsule", [](const MeshParams& p) {
        float r = Or(p.radius, 0.5f);
        // Raises the height to what Capsule requires: radius 1.5 with no height gives 3, not the
        // default 2.
        return ProceduralMeshes::Capsule(r, std::max(Or(p.height, 2.0f), 2.0f * r), std::min(Or(p.segments, 24), 128));
    });
    MeshLibrary::Register("cylinder", [](const MeshParams& p) {
        return ProceduralMeshes::Cylinder(Or(p.radius, 0.5f), Or(p.height, 2.0f), std::min(Or(p.segments, 24), 256));
    });
    MeshLibrary::Register("torus", [](const MeshParams& p) {
        int around = std::min(Or(p.segments, 32), 256);
        // The tube's sides follow the ring's segments: 32 gives 12, and 8 would give 3 but is
        // raised to 6.
        return ProceduralMeshes::Torus(Or(p.radius, 0.5f), Or(p.tube, 0.15f), around, std::max(6, around * 3 / 8));
    });
    MeshLibrary::Register("plane", [](const MeshParams& p) {
        // The depth comes from size.z; size.y is ignored.
        return ProceduralMeshes::Plane(Vec2(Or(p.size.x, 10.0f), Or(p.size.z, 10.0f)), std::min(Or(p.segments, 1), 256));
    });
    MeshLibrary::Register("quad", [](const MeshParams& p) {
        return ProceduralMeshes::Quad(Vec2(Or(p.size.x, 1.0f), Or(p.size.y, 1.0f)));
    });

    TextureLibrary::Register("white", [] { return ProceduralTextures::White(); });
    TextureLibrary::Register("checker", [] {
        return ProceduralTextures::Checker(128, 8, Color{0.92f, 0.92f, 0.92f, 1}, Color{0.72f, 0.72f, 0.74f, 1});
    });
    TextureLibrary::Register("noise", [] { return ProceduralTextures::Noise(128, 3u); });
    TextureLibrary::Register("stripes", [] {
        return ProceduralTextures::Stripes(128, 4, Color{1, 1, 1, 1}, Color{0.75f, 0.75f, 0.78f, 1});
    });
    TextureLibrary::Register("water", [] { return ProceduralTextures::Water(128); });
    TextureLibrary::Register("tiles", [] { return ProceduralTextures::Tiles(128, 4); });
    TextureLibrary::Register("circle", [] { return ProceduralTextures::Circle(64); });
    // Nine-sliced: one texel per reference pixel, so corners of 40 px.
    TextureLibrary::Register("rounded", [] { return ProceduralTextures::Rounded(96, 40); });
    TextureLibrary::Register("particle", [] { return ProceduralTextures::Glow(64); });
    TextureLibrary::Register("ring", [] { return ProceduralTextures::Ring(64, 0.12f); });
    // Icons share the one set of texture names with the entries above. Each lambda copies its
    // name, since a captured reference would depend on the list outliving the loop.
    for (const std::string& name : ProceduralIcons::Names())
        TextureLibrary::Register(name, [name] { return ProceduralIcons::Make(name); });
}

}  // namespace droplet
