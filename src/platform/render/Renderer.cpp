/*
 * Draws a world once per frame by turning its components into a short series of device calls.
 * Render works out the light, then runs RenderCamera for each camera in depth order, and lays the
 * interface over the result. A camera pass culls meshes into items, sorts them, groups neighbours
 * into instanced batches, and draws opaque meshes, sky, transparent meshes, text and particles in
 * that order. The work lists are members refilled by each pass to reuse their storage, so passes
 * cannot overlap. Init has to run before the first frame, because text and interface read the
 * atlas it builds.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Files.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

constexpr int MAX_INSTANCES = 1024;  // per draw

// A colour channel as a byte, rounded half away from zero as lround does.
uint8_t ToByte(float v) {
    // For 0.5 this gives 127.5: whole is 127, the remainder 0.5 rounds up, and the byte is 128.
    // Values outside 0 to 1 end at 0 or 255.
    float x = glm::clamp(v, 0.0f, 1.0f) * 255.0f;
    auto whole = static_cast<int>(x);  // x >= 0: truncating is rounding down, and x - whole is exact
    return static_cast<uint8_t>(whole + static_cast<int>(x - static_cast<float>(whole) >= 0.5f));
}

void ToBytes(const Color& c, uint8_t out[4]) {
    out[0] = ToByte(c.r);
    out[1] = ToByte(c.g);
    out[2] = ToByte(c.b);
    out[3] = ToByte(c.a);
}

// Appends a quad: corners bottom-left, top-left, top-right, bottom-right.
void AddQuad(std::vector<DynamicVertex>& vs, std::vector<uint32_t>& is, const Vec3& bl, const Vec3& tl,
             const Vec3& tr, const Vec3& br, Vec2 uvMin, Vec2 uvMax, const uint8_t color[4]) {
    // Both sizes are read before the resize, since they say where the new quad starts. The
    // pointers taken below stay valid because nothing grows the vectors again in this call.
    const size_t first = vs.size(), firstIndex = is.size();
    vs.resize(first + 4);
    is.resize(firstIndex + 6);
    DynamicVertex* v = vs.data() + first;
    auto corner = [color](DynamicVertex& out, const Vec3& position, Vec2 uv) {
        out.position = position;
        out.uv = uv;
        std::copy(color, color + 4, out.color);
    };
    corner(v[0], bl, uvMin);
    corner(v[1], tl, Vec2(uvMin.x, uvMax.y));
    corner(v[2], tr, uvMax);
    corner(v[3], br, Vec2(uvMax.x, uvMin.y));
    const auto base = static_cast<uint32_t>(first);
    // Two triangles share the diagonal from bottom-left to top-right. With 8 vertices already
    // present the indices are 8, 9, 10 and 8, 10, 11.
    uint32_t* k = is.data() + firstIndex;
    k[0] = base;
    k[1] = base + 1;
    k[2] = base + 2;
    k[3] = base;
    k[4] = base + 2;
    k[5] = base + 3;
}

void AddScreenQuad(std::vector<DynamicVertex>& vs, std::vector<uint32_t>& is, Vec2 min, Vec2 max, Vec2 uvMin,
                   Vec2 uvMax, const uint8_t color[4]) {
    AddQuad(vs, is, Vec3(min, 0), Vec3(min.x, max.y, 0), Vec3(max, 0), Vec3(max.x, min.y, 0), uvMin, uvMax, color);
}

// A float as a key that sorts as the float does (the two zeros alike).
uint32_t SortBits(float value) {
    // Minus zero compares equal to zero, so this turns it into plus zero; its sign bit would
    // otherwise give it a different key.
    if (value == 0.0f) value = 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Negative floats grow in bits as they fall in value, so their bits are inverted; the others
    // get the top bit and land above them. -1 (BF800000) becomes 407FFFFF and 1 (3F800000) becomes
    // BF800000, so -1 sorts first.
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// A sort key of an item: what it is sorted by, then its index (ties keep
// the order met).
uint64_t OrderKey(uint32_t sortBits, size_t index) { return (static_cast<uint64_t>(sortBits) << 32) | index; }

// The six planes of a view-projection (GL clip space), pointing inwards.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Vec4 row[4];
        // glm stores columns, so row i is gathered from element i of each column.
        for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Written as
        // w + x >= 0 and w - x >= 0, each test is a sum or difference of two matrix rows.
        planes[0] = row[3] + row[0];
        planes[1] = row[3] - row[0];
        planes[2] = row[3] + row[1];
        planes[3] = row[3] - row[1];
        planes[4] = row[3] + row[2];
        planes[5] = row[3] - row[2];
        // With normals of unit length the dot product in SphereVisible is a distance in world
        // units and can be compared with a radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    // Rejects a sphere that lies wholly behind one plane. One near a corner of the frustum may
    // pass although it is outside, which costs a draw but hides nothing.
    bool SphereVisible(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

}  // namespace

// The device is held by reference and must outlive the Renderer. defaultSky serves worlds without
// RenderSettings.
Renderer::Renderer(RenderDevice& target) : device(target), defaultSky(std::make_unique<Material>(Shader::Sky)) {}

Renderer::~Renderer() = default;

void Renderer::Init(const std::string& assetsDir) {
    // The atlas is built first, since its font and image are handed out in the next two steps.
    uiAtlas.Build(assetsDir.empty() ? std::string() : Files::Join(assetsDir, "fonts/DejaVuSans.ttf"));
    Font::SetDefault(uiAtlas.font());
    device.SetUiAtlas(uiAtlas.image());
}

void Renderer::Attach(World& world) {
    // The callback keeps this and a reference to the world, so both must still exist whenever the
    // stage runs.
    world.stages.Set(FrameStage::PresentRender, [this, &world] { Render(world); });
}

std::string Renderer::StatsText() const {
    char buf[200];
    // snprintf cuts the text at 199 characters if the numbers grow too long for the buffer.
    std::snprintf(buf, sizeof buf,
                  "draw calls %d, triangles %d per frame (last frame; most %d draw calls, %d triangles; %d frames)",
                  last.drawCalls, last.triangles, peak.drawCalls, peak.triangles, frames);
    return buf;
}

// Keeps a copy until the next Render. A second list submitted before then replaces the first, it
// is not added to it.
void Renderer::SubmitUi(const UiDrawList& list) {
    pendingUi = list;  // into the last list's storage
    uiPending = true;
}

SceneLighting Renderer::Lighting(World& world) {
    SceneLighting l;
    if (Light* sun = ComponentRegistry<Light>::Of(world).First()) {
        Vec3 d = sun->transform().forward();
        // A forward axis of almost no length cannot be normalized without dividing by about zero,
        // so the light then points straight down.
        l.direction = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3(0, -1, 0);
        // Intensity is multiplied in here, so the channels may exceed 1 and the device needs no
        // separate factor.
        l.color = Color{sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
    } else {
        // The default (0.3, -0.8, 0.5) has a length of about 0.99, so it is brought to exactly
        // unit length.
        l.direction = glm::normalize(l.direction);
    }
    if (RenderSettings* s = RenderSettings::For(world)) {
        l.ambient = s->ambientLight;
        l.fog = s->fog;
        l.fogColor = s->fogColor;
        l.fogStart = s->fogStartDistance;
        l.fogEnd = s->fogEndDistance;
    }
    return l;
}

void Renderer::Render(World& world) {
    current = FrameStats{};
    // The interface is laid out in this size, while the device is given the drawing size; the two
    // may differ.
    int width = Screen::width(), height = Screen::height();
    device.BeginFrame(Screen::drawingWidth(), Screen::drawingHeight());
    SceneLighting lighting = Lighting(world);

    cameras.clear();
    ComponentRegistry<Camera>::Of(world).ForEach([&](Camera& c) {
        // In order of depth, equal depths as registered (they are few).
        auto at = std::upper_bound(cameras.begin(), cameras.end(), c.depth,
                                   [](float depth, const Camera* other) { return depth < other->depth; });
        // upper_bound finds the place after equal depths: with depths 0 and 2 in the list, another
        // 0 goes between them.
        cameras.insert(at, &c);
    });
    if (cameras.empty()) {
        // Nothing looks at the world: a plain frame.
        CameraFrame blank;
        blank.clearToColor = true;
        blank.background = Color{0, 0, 0, 1};
        device.BeginCamera(blank, lighting);
    }
    for (Camera* c : cameras) RenderCamera(world, *c, lighting);
    DrawUi(width, height);
    device.EndFrame();

    // A submitted list is drawn in one frame; without a new SubmitUi the next frame has no
    // interface.
    uiPending = false;
    last = current;
    // Each peak is kept by itself, so the values may come from different frames.
    peak.drawCalls = std::max(peak.drawCalls, current.drawCalls);
    peak.triangles = std::max(peak.triangles, current.triangles);
    peak.meshBatches = std::max(peak.meshBatches, current.meshBatches);
    peak.objects = std::max(peak.objects, current.objects);
    peak.culled = std::max(peak.culled, current.culled);
    ++frames;
}

void Renderer::RenderCamera(World& world, Camera& camera, const SceneLighting& lighting) {
    CameraFrame frame;
    frame.view = camera.worldToCameraMatrix();
    frame.projection = camera.projectionMatrix();
    frame.viewProjection = frame.projection * frame.view;
    frame.position = camera.transform().position();
    frame.clearToColor = camera.clearFlags == CameraClear::SolidColor;
    frame.background = camera.backgroundColor;
    device.BeginCamera(frame, lighting);

    Frustum frustum(frame.viewProjection);
    Vec3 forward = camera.transform().forward();
    items.clear();
    ComponentRegistry<MeshRenderer>::Of(world).ForEach([&](MeshRenderer& r) {
        int layer = r.gameObject().layer();
        // Layer 3 is tested as bit 8 of the mask, so layer has to be a valid bit number of an int.
        if (!(camera.cullingMask & (1 << layer))) return;
        const Mesh* mesh = r.drawnMesh();
        if (!mesh || mesh->indices.empty()) return;
        const Material* material = r.materialPtr().get();
        if (material->shader == Shader::Sky) return;  // the sky is drawn by RenderSettings
        const MeshRenderer::Sphere& bounds = r.WorldSphere(*mesh);
        if (!frustum.SphereVisible(bounds.centre, bounds.radius)) {
            // Counted per camera: an object out of view of two cameras adds 2.
            ++current.culled;
            return;
        }
        // The item points at the transform's matrix rather than copying it, so transforms must not
        // change until AddToBatches has copied it. The depth is measured along the view direction,
        // not as straight distance.
        items.push_back(Item{mesh, material, &r.transform().localToWorld(),
                             glm::dot(bounds.centre - frame.position, forward)});
    });
    SortItems();

    models.clear();
    batches.clear();
    // The cast keeps the low 32 bits of the key, which hold the index into items.
    for (const OpaqueKey& key : opaqueOrder) AddToBatches(static_cast<uint32_t>(key.order));
    // Marks where opaque batches end. No batch spans the border, because a batch has one material
    // and a material has one shader.
    const size_t opaqueBatches = batches.size();
    for (uint64_t key : transparentOrder) AddToBatches(static_cast<uint32_t>(key));
    // Batches hold positions in models, so the device needs the full list before the first
    // DrawMeshes.
    device.SetInstances(models);

    DrawBatches(0, opaqueBatches);
    // The sky comes after the opaque meshes, behind what they cover, and before the transparent
    // ones, which have to blend over it.
    if (!frame.clearToColor) {
        RenderSettings* settings = RenderSettings::For(world);
        device.DrawSky(settings ? settings->skyboxMaterial() : *defaultSky);
        ++current.drawCalls;
        // The sky is counted as one triangle.
        current.triangles += 1;
    }
    DrawBatches(opaqueBatches, batches.size());
    // Text and particles blend without writing depth, so they follow the meshes whose depth they
    // are tested against.
    DrawText(world, frame);
    DrawParticles(world, frame);
}

void Renderer::SortItems() {
    opaqueOrder.clear();
    transparentOrder.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        // Transparent items are sorted by depth alone, since blending depends on order; inverting
        // the depth bits puts the largest depth first. Opaque ones can be grouped by state first,
        // which makes larger batches.
        if (item.material->shader == Shader::Transparent)
            transparentOrder.push_back(OrderKey(~SortBits(item.depth), i));  // far to near
        else
            opaqueOrder.push_back(OpaqueKey{item.material->shader, item.material->id(), item.mesh->id(),
                                            OrderKey(SortBits(item.depth), i)});
    }
    // By shader, material and mesh (a batch's key), then front to back;
    // equal depths keep the order met.
    std::sort(opaqueOrder.begin(), opaqueOrder.end(), [](const OpaqueKey& a, const OpaqueKey& b) {
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        // The order ends in the item's index, so no two keys are equal and the result is the same
        // each time although std::sort is not stable.
        return a.order < b.order;
    });
    std::sort(transparentOrder.begin(), transparentOrder.end());
}

// Works on neighbours: an item joins the last batch or opens a new one, so the sorting before it
// decides how many draws result.
void Renderer::AddToBatches(size_t index) {
    const Item& item = items[index];
    Batch* b = batches.empty() ? nullptr : &batches.back();
    // 2500 copies of one mesh and material become batches of 1024, 1024 and 452. The last
    // condition keeps a batch's matrices in one unbroken range of models.
    bool join = b && b->mesh == item.mesh && b->material == item.material && b->count < MAX_INSTANCES &&
                b->first + b->count == static_cast<int>(models.size());
    if (!join) {
        batches.push_back(Batch{item.mesh, item.material, static_cast<int>(models.size()), 0});
        // push_back may move the batches, so the pointer is taken again.
        b = &batches.back();
    }
    models.push_back(*item.model);
    ++b->count;
}

void Renderer::DrawBatches(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const Batch& b = batches[i];
        device.DrawMeshes(*b.mesh, *b.material, b.first, b.count);
        ++current.drawCalls;
        ++current.meshBatches;
        // Instances count in full: 3 copies of a 12-triangle mesh add 36 triangles and one draw
        // call.
        current.triangles += b.mesh->triangleCount() * b.count;
        current.objects += b.count;
    }
}

void Renderer::CountDynamic(const std::vector<uint32_t>& list) {
    ++current.drawCalls;
    current.triangles += static_cast<int>(list.size() / 3);
}

void Renderer::DrawText(World& world, const CameraFrame& frame) {
    const Font* font = uiAtlas.font().get();
    if (!font) return;
    vertices.clear();
    indices.clear();
    std::vector<GlyphQuad>& quads = glyphQuads;
    ComponentRegistry<TextMesh>::Of(world).ForEach([&](TextMesh& t) {
        if (t.text.empty()) return;
        quads.clear();
        font->Layout(t.text, Font::BAKE_SIZE, t.alignment, 0.0f, quads);
        // The layout is made at the baked size, then scaled so that one line is characterSize high
        // in the object's own units.
        float s = t.characterSize / font->LineHeight(Font::BAKE_SIZE);
        const Mat4& m = t.transform().localToWorld();
        // Appends the whole text once, moved by shift. The shift is added after the scaling, so
        // boldness and outline widths are in the object's units, not in font pixels.
        auto glyphs = [&](const Color& c, Vec2 shift) {
            uint8_t color[4];
            ToBytes(c, color);
            auto at = [&](float x, float y) { return Vec3(m * Vec4(x * s + shift.x, y * s + shift.y, 0.0f, 1.0f)); };
            for (const GlyphQuad& q : quads)
                AddQuad(vertices, indices, at(q.min.x, q.min.y), at(q.min.x, q.max.y), at(q.max.x, q.max.y),
                        at(q.max.x, q.min.y), q.uvMin, q.uvMax, color);
        };
        constexpr float D = 0.70710678f;  // the diagonals' share of each axis
        const Vec2 around[8] = {{1, 0}, {D, D}, {0, 1}, {-D, D}, {-1, 0}, {-D, -D}, {0, -1}, {D, -D}};
        const float bold = std::max(t.boldness, 0.0f);
        // Later quads cover earlier ones, so the wide outline goes first, then the bold copies,
        // then the text itself. With both in use each glyph is drawn 8 + 8 + 1 = 17 times.
        if (t.outlineWidth > 0.0f && t.outlineColor.a > 0.0f)
            for (Vec2 direction : around) glyphs(t.outlineColor, direction * (bold + t.outlineWidth));
        if (bold > 0.0f)
            for (Vec2 direction : around) glyphs(t.color, direction * bold);
        glyphs(t.color, Vec2(0.0f));
    });
    if (indices.empty()) return;
    // The corners are already in world space, which lets texts with different transforms share
    // this one draw.
    device.DrawDynamic(DynamicKind::WorldText, std::string(), frame.viewProjection, vertices, indices);
    CountDynamic(indices);
}

void Renderer::DrawParticles(World& world, const CameraFrame& frame) {
    // The rows of the view's rotation are the camera's axes in world space; quads spanned by right
    // and up therefore face the camera.
    const Vec3 right(frame.view[0][0], frame.view[1][0], frame.view[2][0]);
    const Vec3 up(frame.view[0][1], frame.view[1][1], frame.view[2][1]);
    const Vec3 forward(frame.view[0][2], frame.view[1][2], frame.view[2][2]);
    // Groups stay from pass to pass to keep their storage, and just their sprites are emptied.
    // particleOrder lists the groups used in this pass, in the order first met.
    for (ParticleGroup& g : particleGroups) g.sprites.clear();
    particleOrder.clear();
    ComponentRegistry<ParticleSystem>::Of(world).ForEach([&](ParticleSystem& ps) {
        if (ps.particleCount() == 0) return;
        auto g = std::find_if(particleGroups.begin(), particleGroups.end(), [&](const ParticleGroup& x) {
            return x.texture == ps.texture && x.additive == ps.additive;
        });
        if (g == particleGroups.end()) {
            particleGroups.push_back(ParticleGroup{ps.texture, ps.additive, {}});
            // Taken again because push_back may have moved the groups.
            g = particleGroups.end() - 1;
        }
        // Checked before sprites are added, so a group already filled by another system is not
        // listed twice.
        if (g->sprites.empty()) particleOrder.push_back(static_cast<size_t>(g - particleGroups.begin()));
        ps.ForEachParticle([&](const Particle& p) {
            Sprite sprite;
            // Local particles follow their system's transform; world-space ones are already where
            // they belong.
            sprite.centre = ps.worldSpace ? p.position : ps.transform().TransformPoint(p.position);
            sprite.half = ps.SizeOf(p) * 0.5f;
            ToBytes(ps.ColorOf(p), sprite.color);
            g->sprites.push_back(sprite);
        });
    });
    for (size_t index : particleOrder) {
        const ParticleGroup& g = particleGroups[index];
        // Blended ones far to near (ties as met); added light in any order.
        spriteOrder.clear();
        // The camera's position is left out of the depth, as it would shift each key's depth by
        // the same amount. Additive sprites get depth bits 0, which leaves their keys in index
        // order without sorting.
        for (size_t i = 0; i < g.sprites.size(); ++i)
            spriteOrder.push_back(OrderKey(g.additive ? 0u : ~SortBits(glm::dot(g.sprites[i].centre, forward)), i));
        if (!g.additive) std::sort(spriteOrder.begin(), spriteOrder.end());
        vertices.clear();
        indices.clear();
        for (uint64_t key : spriteOrder) {
            const Sprite& e = g.sprites[static_cast<uint32_t>(key)];
            Vec3 r = right * e.half, u = up * e.half;
            const Vec3& c = e.centre;
            AddQuad(vertices, indices, c - r - u, c - r + u, c + r + u, c + r - u, Vec2(0, 0), Vec2(1, 1), e.color);
        }
        // Systems with the same texture and blending share this draw, so their sprites are sorted
        // among each other, but not against other groups.
        device.DrawDynamic(g.additive ? DynamicKind::ParticlesAdditive : DynamicKind::Particles, g.texture,
                           frame.viewProjection, vertices, indices);
        CountDynamic(indices);
    }
}

void Renderer::DrawUi(int width, int height) {
    const UiDrawList& list = pendingUi;
    if (!uiPending || list.items.empty()) return;
    vertices.clear();
    indices.clear();
    const Font* font = uiAtlas.font().get();
    std::vector<GlyphQuad>& quads = glyphQuads;
    // One item's vertices, placed unturned.
    auto append = [&](const UiDrawItem& item) {
        uint8_t color[4];
        if (item.kind == UiDrawItem::Kind::Quad) {
            const UiQuad& q = item.quad;
            ToBytes(q.color, color);
            const SpriteRect* s = q.sprite.empty() ? nullptr : uiAtlas.Find(q.sprite);
            // A quad without a known sprite samples the atlas's white spot, so plain colours fit
            // into the same draw as sprites and text.
            if (!s) {
                AddScreenQuad(vertices, indices, q.min, q.max, uiAtlas.whiteUv(), uiAtlas.whiteUv(), color);
                return;
            }
            Vec2 span = s->uvMax - s->uvMin;
            bool whole = q.uvMin == Vec2(0, 0) && q.uvMax == Vec2(1, 1);
            // The quad's uv are fractions of the sprite: for a sprite from 0.2 to 0.4, a fraction
            // of 0.5 gives 0.3. A quad showing part of a sprite is stretched, not sliced.
            if (s->border <= 0 || !whole) {
                AddScreenQuad(vertices, indices, q.min, q.max, s->uvMin + span * q.uvMin, s->uvMin + span * q.uvMax,
                              color);
                return;
            }
            // Nine slices: the corners keep their shape and one size on
            // every quad, so that cards, headers and buttons match.
            Vec2 size = q.max - q.min;
            // Limited to half the shorter side so that opposite corners never overlap. A border of
            // 16 at scale 1 on a 100 x 20 quad gives 10; the middle row then has no height and is
            // skipped, which leaves 6 quads.
            float corner = std::min(static_cast<float>(s->border) * std::max(q.borderScale, 0.0f),
                                    std::min(size.x, size.y) * 0.5f);
            // The texture border ignores that limit: 16 of 64 pixels is a quarter of the sprite's
            // span, however small the corner is drawn.
            Vec2 uvBorder = span * Vec2(static_cast<float>(s->border) / static_cast<float>(s->width),
                                        static_cast<float>(s->border) / static_cast<float>(s->height));
            float xs[4] = {q.min.x, q.min.x + corner, q.max.x - corner, q.max.x};
            float ys[4] = {q.min.y, q.min.y + corner, q.max.y - corner, q.max.y};
            float us[4] = {s->uvMin.x, s->uvMin.x + uvBorder.x, s->uvMax.x - uvBorder.x, s->uvMax.x};
            float vs[4] = {s->uvMin.y, s->uvMin.y + uvBorder.y, s->uvMax.y - uvBorder.y, s->uvMax.y};
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                        AddScreenQuad(vertices, indices, Vec2(xs[i], ys[j]), Vec2(xs[i + 1], ys[j + 1]),
                                      Vec2(us[i], vs[j]), Vec2(us[i + 1], vs[j + 1]), color);
        } else {
            const UiText& t = item.text;
            if (!font || t.text.empty()) return;
            ToBytes(t.color, color);
            quads.clear();
            float widthLimit = t.max.x - t.min.x;
            // The limit is half a unit wider than the box; a box without width passes 0 instead.
            font->Layout(t.text, t.fontSize, t.align, widthLimit > 0 ? widthLimit + 0.5f : 0.0f, quads);
            // Glyph positions are relative to this anchor, so it has to match the alignment given
            // to Layout. For a box from 100 to 300 it is 100, 300 or, centred, 200.
            float anchorX = t.align == TextAlign::Left    ? t.min.x
                            : t.align == TextAlign::Right ? t.max.x
                                                          : (t.min.x + t.max.x) * 0.5f;
            Vec2 anchor(anchorX, (t.min.y + t.max.y) * 0.5f);
            for (const GlyphQuad& g : quads)
                AddScreenQuad(vertices, indices, anchor + g.min, anchor + g.max, g.uvMin, g.uvMax, color);
        }
    };
    for (const UiDrawItem& item : list.items) {
        // Remembers where this item's vertices begin, so that its turn moves them and not those of
        // earlier items. Items are appended in list order, which puts later ones on top.
        const size_t start = vertices.size();
        append(item);
        const UiTurn& turn = item.kind == UiDrawItem::Kind::Quad ? item.quad.turn : item.text.turn;
        if (turn.IsIdentity()) continue;
        for (size_t v = start; v < vertices.size(); ++v)
            vertices[v].position = Vec3(turn.Apply(Vec2(vertices[v].position)), 0.0f);
    }
    if (indices.empty()) return;
    // Puts (0, 0) at the bottom left with y upwards, in the units of Screen::width and height.
    Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    device.DrawDynamic(DynamicKind::Ui, std::string(), ortho, vertices, indices);
    CountDynamic(indices);
}

}  // namespace droplet
