// What the renderer draws and how it counts, through the recording device: the
// same sorting, batching and culling that the GPU device is given.
#include <algorithm>
#include <cmath>
#include <functional>
#include <span>

#include "platform/app/EngineSystems.h"
#include "platform/core/Random.h"
#include "platform/render/Light.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace droplet::test {
namespace {

using Kind = RecordingRenderDevice::CallKind;

// Places objects in a small world, renders a frame and inspects what the recording device was
// told: the calls in order, the instance matrices and vertices they refer to, and the frame's
// statistics. The constructor sets a 540 x 960 screen and initialises the renderer with the test
// fonts before a test can draw. A test usually adds a camera and renderers, calls Draw and then
// reads the device. The record covers the latest Draw alone, so tests that draw repeatedly check
// it after each one.
class RendererTest : public RenderFixture {
protected:
    RendererTest() {
        Screen::Set(540, 960, 96.0f);
        renderer.Init(DROPLET_TEST_FONT_ASSETS);
    }
    // A row of boxes in front of the camera at z = 10.
    std::vector<MeshRenderer*> Row(int n, Color color = Color{}, const std::string& mesh = "box") {
        std::vector<MeshRenderer*> out;
        // Five to a line with x from -2 to 2. i / 5 is an integer division, so each further five
        // sit 0.1 higher: object 7 lands at (0, 0.1, 10).
        for (int i = 0; i < n; ++i)
            out.push_back(AddRenderer("r" + std::to_string(i), Vec3((i % 5) - 2.0f, (i / 5) * 0.1f, 10.0f), mesh, color));
        return out;
    }
};

TEST_F(RendererTest, EqualMaterialAndMeshMakeOneInstancedDraw) {
    AddCamera();
    Row(6);
    Draw();
    const FrameStats& s = renderer.lastFrame();
    EXPECT_EQ(device.Count(Kind::Meshes), 1);
    EXPECT_EQ(device.Count(Kind::Sky), 1);
    // The boxes' draw and the sky. The Camera call that the device also records does not count as
    // a draw call.
    EXPECT_EQ(s.drawCalls, 2);
    EXPECT_EQ(s.meshBatches, 1);
    EXPECT_EQ(s.objects, 6);
    EXPECT_EQ(s.triangles, 6 * 12 + 1) << "six boxes and the sky's triangle";
    EXPECT_EQ(device.instances().size(), 6u);
}

TEST_F(RendererTest, BatchesSplitByMaterialAndMeshAndAreSortedByThem) {
    AddCamera();
    // Interleaved in creation order: red boxes, blue boxes, red spheres.
    for (int i = 0; i < 3; ++i) {
        // Red and blue boxes differ only in material, red boxes and red balls only in mesh, so
        // both parts of the batch key are tested. Nine objects give three batches of three.
        AddRenderer("red", Vec3(i, 0, 10), "box", Color{1, 0, 0, 1});
        AddRenderer("blue", Vec3(i, 1, 10), "box", Color{0, 0, 1, 1});
        AddRenderer("ball", Vec3(i, 2, 10), "sphere", Color{1, 0, 0, 1});
    }
    Draw();
    EXPECT_EQ(device.Count(Kind::Meshes), 3);
    for (const auto& c : device.calls()) {
        if (c.kind == Kind::Meshes) {
            EXPECT_EQ(c.count, 3);
        }
    }
    EXPECT_EQ(renderer.lastFrame().drawCalls, 4);

    // A renderer that takes its own material leaves its batch.
    auto* one = world().Find("blue")->GetComponent<MeshRenderer>();
    // One of the three blue boxes turns green while the other two keep the shared blue. That makes
    // four batches: red boxes, two blue, one green, and the balls.
    one->material().SetColor(Color{0, 1, 0, 1});
    Draw();
    EXPECT_EQ(device.Count(Kind::Meshes), 4);
}

// The models of one instanced draw are the objects' own matrices, each
// once, nearest first whatever order the objects were made in.
TEST_F(RendererTest, AnInstancedDrawCarriesEveryCopyFrontToBack) {
    AddCamera();
    // No two depths are equal, so front to back has exactly one right order, and x differs for
    // each object so that a swapped or repeated matrix shows.
    const float depths[] = {14.0f, 9.0f, 30.0f, 11.0f, 9.5f, 20.0f, 12.0f};
    for (int i = 0; i < 7; ++i) AddRenderer("copy", Vec3(static_cast<float>(i) - 3.0f, 0.0f, depths[i]));
    Draw();
    ASSERT_EQ(device.Count(Kind::Meshes), 1);
    const auto& draw = *std::find_if(device.calls().begin(), device.calls().end(),
                                     [](const auto& c) { return c.kind == Kind::Meshes; });
    ASSERT_EQ(draw.count, 7);
    std::vector<Vec3> drawn;
    // Column 3 of a model matrix is its translation, here the object's position.
    for (const Mat4& m : device.Models(draw)) drawn.emplace_back(m[3]);
    std::vector<Vec3> expected;
    for (int i = 0; i < 7; ++i) expected.emplace_back(static_cast<float>(i) - 3.0f, 0.0f, depths[i]);
    // The camera sits at the origin and looks along +z, so a smaller z means nearer.
    std::sort(expected.begin(), expected.end(), [](const Vec3& a, const Vec3& b) { return a.z < b.z; });
    EXPECT_EQ(drawn, expected);
}

// Only what a camera can see reaches the device, as the view follows
// objects that move, are moved by a parent or are given another mesh.
TEST_F(RendererTest, OnlyWhatIsInViewIsSubmittedAsThingsMove) {
    AddCamera();
    MeshRenderer* inView = AddRenderer("in view", Vec3(0, 0, 10));
    MeshRenderer* mover = AddRenderer("mover", Vec3(-40, 0, 10));
    GameObject* parent = world().CreateGameObject("parent");
    MeshRenderer* child = AddRenderer("child", Vec3(1, 0, 12));
    child->transform().SetParent(&parent->transform());
    // Finds a renderer's instances by exact world position. This works only because the three
    // objects stand at different places in every step below; two at one spot would be counted for
    // each other.
    auto submitted = [&](const MeshRenderer* r) {
        const Vec3 at = const_cast<MeshRenderer*>(r)->transform().position();
        return std::count_if(device.instances().begin(), device.instances().end(),
                             [&](const Mat4& m) { return Vec3(m[3]) == at; });
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool moverSeen, childSeen;
    };
    // The steps build on each other: each change applies to the world the previous one left, so
    // their order matters.
    const Step steps[] = {
        {"as made", [] {}, false, true},
        {"the mover comes into view", [&] { mover->transform().SetPosition(Vec3(1, 1, 10)); }, true, true},
        {"the parent takes the child out of view", [&] { parent->transform().SetPosition(Vec3(0, 0, -50)); }, true, false},
        {"the mover leaves to the left", [&] { mover->transform().SetPosition(Vec3(-40, 1, 10)); }, false, false},
        {"a long mesh reaches into view from outside",
         [&] {
             // The mover still stands at x = -40, out of view, but a bar 80 long centred there
             // reaches x = 0. Culling therefore has to use the bounds of the new mesh, not the
             // position or the old mesh's bounds.
             MeshParams bar;
             bar.mesh = "box";
             bar.size = Vec3(80, 1, 1);
             mover->SetMesh(MeshLibrary::Get(bar));
         },
         true, false},
        {"the parent brings the child back", [&] { parent->transform().SetPosition(Vec3(0, 0, 0)); }, true, true},
    };
    for (const Step& step : steps) {
        step.change();
        Draw();
        EXPECT_EQ(submitted(inView), 1) << step.what;
        EXPECT_EQ(submitted(mover), step.moverSeen ? 1 : 0) << step.what;
        EXPECT_EQ(submitted(child), step.childSeen ? 1 : 0) << step.what;
        // The bools add as 0 or 1. With one camera each of the three objects is either submitted
        // or culled, so the two numbers must sum to three.
        const int seen = 1 + step.moverSeen + step.childSeen;
        EXPECT_EQ(static_cast<int>(device.instances().size()), seen) << step.what;
        EXPECT_EQ(renderer.lastFrame().culled, 3 - seen) << step.what;
    }
}

// Each camera's draws refer to the models that camera was given.
TEST_F(RendererTest, EachCameraDrawsFromItsOwnModels) {
    AddCamera("ahead");
    Camera* behind = AddCamera("behind", false);
    // The higher depth makes this camera draw second, and the half turn about y makes it look
    // along -z, so each camera sees exactly one of the two objects.
    behind->depth = 1.0f;
    behind->transform().SetRotation(Transform::QuatFromEuler(Vec3(0, 180, 0)));
    AddRenderer("front", Vec3(0, 0, 10));
    AddRenderer("back", Vec3(0, 0, -10), "sphere");
    Draw();
    ASSERT_EQ(device.Count(Kind::Camera), 2);
    ASSERT_EQ(device.Count(Kind::Meshes), 2);
    std::vector<float> depths;
    for (const auto& c : device.calls())
        if (c.kind == Kind::Meshes)
            for (const Mat4& m : device.Models(c)) depths.push_back(m[3].z);
    // If the second camera's draw referred to the first camera's range of instances, both entries
    // would be 10.
    EXPECT_EQ(depths, (std::vector<float>{10.0f, -10.0f})) << "the camera ahead first (lower depth), then the one behind";
}

// Many materials at once: each pair of renderers that shares one (and only
// they) makes one draw of two, however many batches a frame holds.
TEST_F(RendererTest, EveryMaterialOfManyMakesItsOwnBatch) {
    AddCamera();
    constexpr int MATERIALS = 150;
    for (int i = 0; i < 2 * MATERIALS; ++i) {
        // Repeats after 150 renderers, which gives 150 colours with two renderers each.
        const float shade = static_cast<float>(i % MATERIALS) / MATERIALS;
        // The two of a pair are 150 apart in creation order and, since 150 % 11 is 7, at different
        // depths. Neither order brings them together, only grouping by material and mesh does.
        AddRenderer("r", Vec3(static_cast<float>(i % 7) - 3.0f, 0.0f, 10.0f + static_cast<float>(i % 11)),
                    i % 3 == 0 ? "sphere" : "box", Color{shade, 0.5f, 1.0f - shade, 1});
    }
    Draw();
    std::vector<uint64_t> materials;
    for (const auto& c : device.calls())
        if (c.kind == Kind::Meshes) materials.push_back(c.materialId);
    // Renderers i and i + 150 share a colour and, as 150 is a multiple of 3, a mesh.
    EXPECT_EQ(materials.size(), static_cast<size_t>(MATERIALS));
    // std::unique compares neighbours only, so equal ids must first be sorted next to each other.
    // It returns the end when it found no repeat.
    std::sort(materials.begin(), materials.end());
    EXPECT_EQ(std::unique(materials.begin(), materials.end()), materials.end()) << "one draw per material";
    EXPECT_EQ(renderer.lastFrame().objects, 2 * MATERIALS);
    for (const auto& c : device.calls()) {
        if (c.kind == Kind::Meshes) {
            EXPECT_EQ(c.count, 2);
        }
    }
}

TEST_F(RendererTest, HiddenDisabledAndOutOfViewObjectsAreNotDrawn) {
    Camera* cam = AddCamera();
    auto row = Row(5);
    row[0]->SetEnabled(false);
    row[1]->gameObject().SetActive(false);
    AddRenderer("behind", Vec3(0, 0, -10));
    AddRenderer("far left", Vec3(-200, 0, 10));
    AddRenderer("beyond far plane", Vec3(0, 0, 2000));
    AddRenderer("layer 9", Vec3(0, 0, 12))->gameObject().SetLayer(9);
    // Clears bit 9 and leaves the other layers visible to this camera.
    cam->cullingMask = ~(1 << 9);
    Draw();
    const FrameStats& s = renderer.lastFrame();
    EXPECT_EQ(s.objects, 3);
    // Behind the camera, far left and beyond the far plane. The disabled, inactive and masked
    // renderers count neither as drawn nor as culled: of nine objects, three fall in each group.
    EXPECT_EQ(s.culled, 3);
    EXPECT_EQ(s.meshBatches, 1);

    // row[0] and row[1] are already hidden, so it takes one of the drawn boxes to lower the count
    // from 3 to 2. The frame step lets the removal finish before drawing, and row[2] must not be
    // used afterwards.
    world().Destroy(&row[2]->gameObject());
    StepFrames(1);
    Draw();
    EXPECT_EQ(renderer.lastFrame().objects, 2);
}

TEST_F(RendererTest, EnablingAndDisablingInAnyOrderKeepsTheDrawnSetExact) {
    AddCamera();
    std::vector<MeshRenderer*> all;
    // All stand at one spot in view, so the number drawn depends on the two flags alone and never
    // on culling.
    for (int i = 0; i < 40; ++i) all.push_back(AddRenderer("r", Vec3(0, 0, 10)));
    std::vector<bool> active(all.size(), true), enabled(all.size(), true);
    // A fixed seed repeats the same sequence in every run, so a failing round can be reproduced.
    Random pick(5);
    for (int round = 0; round < 300; ++round) {
        auto i = static_cast<size_t>(pick.Range(0, static_cast<int>(all.size())));
        if (round % 3 == 0) {
            active[i] = !active[i];  // by the object...
            all[i]->gameObject().SetActive(active[i]);
        } else {
            enabled[i] = !enabled[i];  // ...or by the component
            all[i]->SetEnabled(enabled[i]);
        }
        if (round % 20 == 0) {
            int shown = 0;
            // A renderer is drawn only while its object is active and the component is enabled.
            // Either may be switched while the other is off, and that must not add or remove it
            // twice.
            for (size_t k = 0; k < all.size(); ++k) shown += active[k] && enabled[k];
            Draw();
            EXPECT_EQ(renderer.lastFrame().objects, shown) << "round " << round;
        }
    }
    // A world torn down without callbacks leaves nothing behind to draw.
    ResetWorld();
    // The pointers in all are dead from here on and the old camera went with its world, so the new
    // world needs its own. Any renderer still registered from before would raise the count above
    // 1.
    AddCamera();
    AddRenderer("fresh", Vec3(0, 0, 10));
    Draw();
    EXPECT_EQ(renderer.lastFrame().objects, 1);
}

TEST_F(RendererTest, TransparentObjectsDrawAfterTheSkyFromFarToNear) {
    AddCamera();
    AddRenderer("solid", Vec3(0, 0, 5));
    // The depths are neither rising nor falling in creation order, so only a real sort gives 20,
    // 12, 6. Blending needs what lies behind to be drawn already, hence the reverse of the opaque
    // order.
    for (float z : {6.0f, 20.0f, 12.0f}) {
        MeshRenderer* r = AddRenderer("glass", Vec3(0, 0, z));
        r->materialData.shader = Shader::Transparent;
        r->materialData.color = Color{1, 1, 1, 0.5f};
    }
    Draw();
    std::vector<Kind> order;
    std::vector<float> glassDepths;
    for (const auto& c : device.calls()) {
        order.push_back(c.kind);
        // The solid box holds instance 0, so a draw that starts later in the list is the glass.
        if (c.kind == Kind::Meshes && c.first > 0)
            for (int i = 0; i < c.count; ++i) glassDepths.push_back(device.Models(c)[static_cast<size_t>(i)][3].z);
    }
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], Kind::Camera);
    EXPECT_EQ(order[1], Kind::Meshes);
    EXPECT_EQ(order[2], Kind::Sky);
    EXPECT_EQ(order[3], Kind::Meshes) << "equal glass in a row still batches";
    EXPECT_EQ(glassDepths, (std::vector<float>{20.0f, 12.0f, 6.0f}));
}

TEST_F(RendererTest, InstancedDrawsHoldAtMost1024Copies) {
    AddCamera();
    // Mesh, material and place are all equal, so only the limit can split the batch: 1500 = 1024 +
    // 476, two draws.
    for (int i = 0; i < 1500; ++i) AddRenderer("crowd", Vec3(0, 0, 10));
    Draw();
    EXPECT_EQ(renderer.lastFrame().meshBatches, 2);
    EXPECT_EQ(renderer.lastFrame().objects, 1500);
}

TEST_F(RendererTest, ASolidColourCameraDrawsNoSkyAndEachCameraDrawsTheScene) {
    Camera* back = AddCamera("back");
    back->clearFlags = CameraClear::SolidColor;
    Camera* front = AddCamera("front", false);
    front->depth = 1.0f;
    front->clearFlags = CameraClear::SolidColor;
    Row(2);
    Draw();
    EXPECT_EQ(device.Count(Kind::Camera), 2);
    EXPECT_EQ(device.Count(Kind::Sky), 0);
    // The two boxes form one batch, and each of the two cameras draws it once.
    EXPECT_EQ(device.Count(Kind::Meshes), 2);

    back->SetEnabled(false);
    front->SetEnabled(false);
    // With no enabled camera the device still gets one Camera call, for the clear, which adds
    // nothing to the draw calls.
    Draw();
    EXPECT_EQ(renderer.lastFrame().drawCalls, 0) << "without a camera only the clear happens";
    EXPECT_EQ(device.Count(Kind::Camera), 1);
}

TEST_F(RendererTest, ParticlesDrawOncePerTextureAndBlendAndTextOnceInAll) {
    AddCamera();
    auto particles = [&](const std::string& texture, bool additive) {
        GameObject* o = world().CreateGameObject("fx");
        o->transform().SetPosition(Vec3(0, 0, 8));
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->texture = texture;
        ps->additive = additive;
        // No time is stepped before drawing, so the ten emitted here are all that a system holds.
        ps->Emit(10);
    };
    // Four systems but three pairs of texture and blend: the first two are alike and must share a
    // draw.
    particles("particle", false);
    particles("particle", false);
    particles("particle", true);
    particles("circle", false);
    for (const char* label : {"SCORE", "BEST"}) {
        GameObject* o = world().CreateGameObject(label);
        o->transform().SetPosition(Vec3(0, 2, 10));
        o->AddComponent<TextMesh>()->text = label;
    }
    Draw();
    int particleDraws = 0, textDraws = 0;
    size_t particleTriangles = 0;
    for (const auto& c : device.calls()) {
        if (c.kind != Kind::Dynamic) continue;
        if (c.dynamic == DynamicKind::WorldText) {
            ++textDraws;
            // Nine glyphs of six indices each are 54. Both labels being in one call shows that
            // text is merged across objects.
            EXPECT_EQ(c.indexCount, (5 + 4) * 6u) << "one quad per visible glyph";
        } else {
            ++particleDraws;
            particleTriangles += c.indexCount / 3;
        }
    }
    EXPECT_EQ(particleDraws, 3);
    // Four systems of ten particles, each particle a quad of two triangles, give 80. Merging draws
    // must not lose any of them.
    EXPECT_EQ(particleTriangles, 4u * 10u * 2u);
    EXPECT_EQ(textDraws, 1);
}

TEST_F(RendererTest, TheInterfaceIsOneDrawOnTopDroppedAfterTheFrame) {
    AddCamera();
    Row(1);
    UiDrawList ui;
    UiDrawItem panel;
    panel.quad.min = Vec2(10, 10);
    panel.quad.max = Vec2(300, 100);
    panel.quad.sprite = "rounded";  // nine slices
    ui.items.push_back(panel);
    UiDrawItem dot;
    dot.quad.min = Vec2(20, 20);
    dot.quad.max = Vec2(40, 40);
    dot.quad.sprite = "circle";
    ui.items.push_back(dot);
    UiDrawItem label;
    label.kind = UiDrawItem::Kind::Text;
    label.text.text = "Go";
    label.text.min = Vec2(0, 0);
    label.text.max = Vec2(200, 50);
    ui.items.push_back(label);
    renderer.SubmitUi(ui);
    Draw();
    ASSERT_FALSE(device.calls().empty());
    const auto& last = device.calls().back();
    EXPECT_EQ(last.kind, Kind::Dynamic);
    EXPECT_EQ(last.dynamic, DynamicKind::Ui);
    // Nine slices for the panel, one quad for the dot and two glyphs make 12 quads, 72 indices.
    // Differing sprites and text do not split the draw.
    EXPECT_EQ(last.indexCount, (9 + 1 + 2) * 6u);
    // The box, the sky and the interface. The second Draw submits no list, so it is back to two.
    EXPECT_EQ(renderer.lastFrame().drawCalls, 3);
    Draw();
    EXPECT_EQ(renderer.lastFrame().drawCalls, 2) << "a list is drawn in one frame only";
}

// A card, the header across its top and a button: their nine-sliced
// corners are the sprite's 16-texel border at the quad's border scale,
// whatever each quad's size, and at most half of a quad's shorter side.
TEST_F(RendererTest, NineSliceCornersHaveOneSizeOnEveryQuad) {
    AddCamera();
    struct Case {
        const char* name;
        Vec2 size;
        float borderScale;
        float corner;
        size_t slices;
    };
    // The corner is the smaller of 16 x borderScale and half the shorter side. For the thin bar
    // that is min(16, 20 / 2) = 10: its top and bottom rows fill the height of 20, so the three
    // slices between them vanish and six remain.
    const Case cases[] = {
        {"card", {820, 900}, 1.0f, 16.0f, 9},
        {"header", {820, 190}, 1.0f, 16.0f, 9},
        {"card on a small screen", {410, 450}, 0.5f, 8.0f, 9},
        {"thin bar", {230, 20}, 1.0f, 10.0f, 6},  // no middle row left
    };
    for (const Case& c : cases) {
        UiDrawList ui;
        UiDrawItem quad;
        quad.quad.min = Vec2(100, 100);
        quad.quad.max = quad.quad.min + c.size;
        quad.quad.sprite = "rounded";
        quad.quad.borderScale = c.borderScale;
        ui.items.push_back(quad);
        renderer.SubmitUi(ui);
        Draw();
        ASSERT_EQ(device.calls().back().dynamic, DynamicKind::Ui) << c.name;
        std::span<const DynamicVertex> vs = device.Vertices(device.calls().back());
        ASSERT_EQ(vs.size(), c.slices * 4u) << c.name;
        // The bottom-left slice, then the top-right one (last).
        const Vec3 first = vs[2].position, lastMin = vs[vs.size() - 4].position;
        // Vertex 0 of a slice is its min corner and vertex 2 the opposite one. So vs[2] is the
        // inner corner of the bottom-left slice, and the fourth vertex from the end is that of the
        // top-right slice. Their distances to the quad's outer edges are the corner sizes.
        EXPECT_NEAR(first.x - 100, c.corner, 1e-3f) << c.name << ": bottom-left corner width";
        EXPECT_NEAR(first.y - 100, c.corner, 1e-3f) << c.name << ": bottom-left corner height";
        EXPECT_NEAR(100 + c.size.x - lastMin.x, c.corner, 1e-3f) << c.name << ": top-right corner width";
        EXPECT_NEAR(100 + c.size.y - lastMin.y, c.corner, 1e-3f) << c.name << ": top-right corner height";
    }
}

// Bold text thickens each stroke with eight shifted copies; an outline is
// eight more copies in its own colour, drawn first so that it lies behind.
TEST_F(RendererTest, OutlinedBoldWorldTextDrawsItsOutlineBehindIt) {
    AddCamera();
    GameObject* o = world().CreateGameObject("Banner");
    o->transform().SetPosition(Vec3(0, 2, 10));
    auto* text = o->AddComponent<TextMesh>();
    text->text = "GO";
    Draw();
    ASSERT_EQ(device.calls().back().dynamic, DynamicKind::WorldText);
    // Kept as a count because the next Draw replaces the recorded vertices: two glyphs of four
    // vertices, the size of one copy of the text.
    const size_t plain = device.Vertices(device.calls().back()).size();
    ASSERT_EQ(plain, 2u * 4u);

    text->color = Color{1, 1, 1, 1};
    text->outlineColor = Color{0, 0, 1, 1};
    text->outlineWidth = 0.05f;
    text->boldness = 0.03f;
    Draw();
    std::span<const DynamicVertex> vs = device.Vertices(device.calls().back());
    ASSERT_EQ(vs.size(), plain * 17) << "eight outline copies, eight bold copies, the text";
    // The text is white and so has full blue as well; only the missing red tells the outline from
    // it.
    auto blue = [](const DynamicVertex& v) { return v.color[2] == 255 && v.color[0] == 0; };
    for (size_t i = 0; i < plain * 8; ++i) ASSERT_TRUE(blue(vs[i])) << "vertex " << i << " is the outline's";
    for (size_t i = plain * 8; i < vs.size(); ++i) ASSERT_FALSE(blue(vs[i])) << "vertex " << i << " is the text's";
    // The outline reaches outlineWidth beyond the bold strokes.
    float plainRight = -1e9f, outlineRight = -1e9f;
    // The last copy is the unshifted text, so its right edge is the glyphs' own, without boldness
    // or outline.
    for (size_t i = vs.size() - plain; i < vs.size(); ++i) plainRight = std::max(plainRight, vs[i].position.x);
    for (size_t i = 0; i < plain * 8; ++i) outlineRight = std::max(outlineRight, vs[i].position.x);
    // The outline's shift is the boldness plus its own width: 0.03 + 0.05 = 0.08.
    EXPECT_NEAR(outlineRight - plainRight, 0.08f, 1e-4f);
}

TEST_F(RendererTest, TurnedInterfaceItemsAreDrawnTurned) {
    AddCamera();
    UiDrawList ui;
    UiDrawItem bar;  // 200 x 40 about its centre (100, 20), a quarter turn
    bar.quad.max = Vec2(200, 40);
    bar.quad.turn = UiTurn::About(Vec2(100, 20), 90.0f);
    ui.items.push_back(bar);
    UiDrawItem label;  // text turned half round the same point
    label.kind = UiDrawItem::Kind::Text;
    label.text.text = "Go";
    label.text.max = Vec2(200, 40);
    label.text.turn = UiTurn::About(Vec2(100, 20), 180.0f);
    ui.items.push_back(label);
    UiDrawItem plain;  // unturned
    plain.quad.min = Vec2(300, 300);
    plain.quad.max = Vec2(310, 310);
    ui.items.push_back(plain);
    renderer.SubmitUi(ui);
    Draw();
    ASSERT_FALSE(device.calls().empty());
    std::span<const DynamicVertex> vs = device.Vertices(device.calls().back());
    // Vertices keep the order of the list: the bar has 0 to 3, the label's two glyphs 4 to 11 and
    // the plain item 12 to 15. The indices below rely on this.
    ASSERT_EQ(vs.size(), 4u + 8u + 4u);
    // The bar stands upright: x 80..120, y -80..120.
    for (int i = 0; i < 4; ++i) {
        // A quarter turn swaps the half extents of 100 and 20 about the centre (100, 20).
        EXPECT_NEAR(std::fabs(vs[i].position.x - 100.0f), 20.0f, 1e-3f) << "bar corner " << i;
        EXPECT_NEAR(std::fabs(vs[i].position.y - 20.0f), 100.0f, 1e-3f) << "bar corner " << i;
    }
    // The corner (0, 0) lies at (-100, -20) from the centre. Turned by 90 degrees, (x, y) becomes
    // (-y, x), so the offset is (20, -100) and the corner lands at (120, -80).
    EXPECT_NEAR(vs[0].position.x, 120.0f, 1e-3f) << "the bottom-left corner went to the bottom-right";
    EXPECT_NEAR(vs[0].position.y, -80.0f, 1e-3f);
    // Half a turn mirrors the glyphs through the centre: the first glyph's
    // quad now lies right of the centre and its top edge below its bottom.
    EXPECT_GT(vs[4].position.x, 100.0f);
    // Before the turn vertex 4 is the glyph's bottom-left corner and vertex 5 its top-left one, so
    // an upright glyph would have them the other way round.
    EXPECT_GT(vs[4].position.y, vs[5].position.y);
    EXPECT_EQ(vs[12].position, Vec3(300, 300, 0)) << "an unturned item stays as laid out";
}

TEST_F(RendererTest, AttachDrawingPutsTheInterfaceOnTopOfEveryFrame) {
    AddCamera();
    Row(1);
    GameObject* canvas = world().CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = world().CreateGameObject("Panel", &canvas->transform());
    panel->AddComponent<RectTransform>()->sizeDelta = Vec2(200, 100);
    panel->AddComponent<Image>();
    // From here on stepping the world renders as well, so this test never calls Draw or SubmitUi
    // itself.
    AttachDrawing(world(), renderer);
    for (int frame = 1; frame <= 2; ++frame) {
        StepFrames(1);
        // Exactly one render per step; a second hook or a skipped frame would put the two out of
        // line.
        EXPECT_EQ(renderer.framesRendered(), frame);
        ASSERT_FALSE(device.calls().empty());
        EXPECT_EQ(device.calls().back().kind, Kind::Dynamic);
        EXPECT_EQ(device.calls().back().dynamic, DynamicKind::Ui);
        // Two frames are needed to see that the list is built afresh each time: a list that kept
        // its items would hold 12 indices in the second, and one submitted only once would leave
        // no interface call at the end.
        EXPECT_EQ(device.calls().back().indexCount, 6u) << "the panel's quad, frame " << frame;
    }
}

}  // namespace
}  // namespace droplet::test
