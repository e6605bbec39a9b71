#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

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

void ToBytes(const Color& c, uint8_t out[4]) {
    auto b = [](float v) { return static_cast<uint8_t>(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    out[0] = b(c.r);
    out[1] = b(c.g);
    out[2] = b(c.b);
    out[3] = b(c.a);
}

// Appends a quad: corners bottom-left, top-left, top-right, bottom-right.
void AddQuad(std::vector<DynamicVertex>& vs, std::vector<uint32_t>& is, const Vec3& bl, const Vec3& tl,
             const Vec3& tr, const Vec3& br, Vec2 uvMin, Vec2 uvMax, const uint8_t color[4]) {
    auto base = static_cast<uint32_t>(vs.size());
    DynamicVertex v;
    std::copy(color, color + 4, v.color);
    v.position = bl;
    v.uv = uvMin;
    vs.push_back(v);
    v.position = tl;
    v.uv = Vec2(uvMin.x, uvMax.y);
    vs.push_back(v);
    v.position = tr;
    v.uv = uvMax;
    vs.push_back(v);
    v.position = br;
    v.uv = Vec2(uvMax.x, uvMin.y);
    vs.push_back(v);
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) is.push_back(base + k);
}

void AddScreenQuad(std::vector<DynamicVertex>& vs, std::vector<uint32_t>& is, Vec2 min, Vec2 max, Vec2 uvMin,
                   Vec2 uvMax, const uint8_t color[4]) {
    AddQuad(vs, is, Vec3(min, 0), Vec3(min.x, max.y, 0), Vec3(max, 0), Vec3(max.x, min.y, 0), uvMin, uvMax, color);
}

// The six planes of a view-projection (GL clip space), pointing inwards.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        Vec4 row[4];
        for (int i = 0; i < 4; ++i) row[i] = Vec4(m[0][i], m[1][i], m[2][i], m[3][i]);
        planes[0] = row[3] + row[0];
        planes[1] = row[3] - row[0];
        planes[2] = row[3] + row[1];
        planes[3] = row[3] - row[1];
        planes[4] = row[3] + row[2];
        planes[5] = row[3] - row[2];
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool SphereVisible(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

}  // namespace

Renderer::Renderer(RenderDevice& target) : device(target), defaultSky(std::make_unique<Material>(Shader::Sky)) {}

Renderer::~Renderer() = default;

void Renderer::Init(const std::string& assetsDir) {
    uiAtlas.Build(assetsDir.empty() ? std::string() : Files::Join(assetsDir, "fonts/DejaVuSans.ttf"));
    Font::SetDefault(uiAtlas.font());
    device.SetUiAtlas(uiAtlas.image());
}

void Renderer::Attach(World& world) {
    world.stages.Set(FrameStage::PresentRender, [this, &world] { Render(world); });
}

std::string Renderer::StatsText() const {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "draw calls %d, triangles %d per frame (last frame; most %d draw calls, %d triangles; %d frames)",
                  last.drawCalls, last.triangles, peak.drawCalls, peak.triangles, frames);
    return buf;
}

void Renderer::SubmitUi(const UiDrawList& list) { pendingUi = list; }

SceneLighting Renderer::Lighting(World& world) {
    SceneLighting l;
    if (Light* sun = ComponentRegistry<Light>::Of(world).First()) {
        Vec3 d = sun->transform().forward();
        l.direction = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3(0, -1, 0);
        l.color = Color{sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
    } else {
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
    int width = Screen::width(), height = Screen::height();
    device.BeginFrame(Screen::drawingWidth(), Screen::drawingHeight());
    SceneLighting lighting = Lighting(world);

    std::vector<Camera*> cameras;
    ComponentRegistry<Camera>::Of(world).ForEach([&](Camera& c) { cameras.push_back(&c); });
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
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

    pendingUi.Clear();
    last = current;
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
    opaque.clear();
    transparent.clear();
    ComponentRegistry<MeshRenderer>::Of(world).ForEach([&](MeshRenderer& r) {
        int layer = r.gameObject().layer();
        if (!(camera.cullingMask & (1 << layer))) return;
        auto mesh = r.sharedMesh();
        if (!mesh || mesh->indices.empty()) return;
        Material* material = r.materialPtr().get();
        if (material->shader == Shader::Sky) return;  // the sky is drawn by RenderSettings
        const Mat4& m = r.transform().localToWorld();
        Vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
        Vec3 centre = Vec3(m * Vec4((lo + hi) * 0.5f, 1.0f));
        float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
        float radius = glm::length(hi - lo) * 0.5f * scale;
        if (!frustum.SphereVisible(centre, radius)) {
            ++current.culled;
            return;
        }
        Item item{mesh.get(), material, &m, glm::dot(centre - frame.position, forward)};
        (material->shader == Shader::Transparent ? transparent : opaque).push_back(item);
    });

    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.material->shader != b.material->shader) return a.material->shader < b.material->shader;
        if (a.material->id() != b.material->id()) return a.material->id() < b.material->id();
        if (a.mesh->id() != b.mesh->id()) return a.mesh->id() < b.mesh->id();
        return a.depth < b.depth;  // front to back within a batch
    });
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    models.clear();
    batches.clear();
    BuildBatches(opaque, batches);
    size_t opaqueBatches = batches.size();
    BuildBatches(transparent, batches);
    device.SetInstances(models);

    std::vector<Batch> solid(batches.begin(), batches.begin() + static_cast<std::ptrdiff_t>(opaqueBatches));
    std::vector<Batch> blended(batches.begin() + static_cast<std::ptrdiff_t>(opaqueBatches), batches.end());
    DrawBatches(solid);
    if (!frame.clearToColor) {
        RenderSettings* settings = RenderSettings::For(world);
        device.DrawSky(settings ? settings->skyboxMaterial() : *defaultSky);
        ++current.drawCalls;
        current.triangles += 1;
    }
    DrawBatches(blended);
    DrawText(world, frame);
    DrawParticles(world, frame);
}

void Renderer::BuildBatches(const std::vector<Item>& items, std::vector<Batch>& out) {
    for (const Item& item : items) {
        Batch* b = out.empty() ? nullptr : &out.back();
        bool join = b && b->mesh == item.mesh && b->material == item.material && b->count < MAX_INSTANCES &&
                    b->first + b->count == static_cast<int>(models.size());
        if (!join) {
            out.push_back(Batch{item.mesh, item.material, static_cast<int>(models.size()), 0});
            b = &out.back();
        }
        models.push_back(*item.model);
        ++b->count;
    }
}

void Renderer::DrawBatches(const std::vector<Batch>& list) {
    for (const Batch& b : list) {
        device.DrawMeshes(*b.mesh, *b.material, b.first, b.count);
        ++current.drawCalls;
        ++current.meshBatches;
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
    std::vector<GlyphQuad> quads;
    ComponentRegistry<TextMesh>::Of(world).ForEach([&](TextMesh& t) {
        if (t.text.empty()) return;
        quads.clear();
        font->Layout(t.text, Font::BAKE_SIZE, t.alignment, 0.0f, quads);
        float s = t.characterSize / font->LineHeight(Font::BAKE_SIZE);
        const Mat4& m = t.transform().localToWorld();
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
        if (t.outlineWidth > 0.0f && t.outlineColor.a > 0.0f)
            for (Vec2 direction : around) glyphs(t.outlineColor, direction * (bold + t.outlineWidth));
        if (bold > 0.0f)
            for (Vec2 direction : around) glyphs(t.color, direction * bold);
        glyphs(t.color, Vec2(0.0f));
    });
    if (indices.empty()) return;
    device.DrawDynamic(DynamicKind::WorldText, std::string(), frame.viewProjection, vertices, indices);
    CountDynamic(indices);
}

void Renderer::DrawParticles(World& world, const CameraFrame& frame) {
    struct Group {
        std::string texture;
        bool additive;
        std::vector<std::pair<ParticleSystem*, const Particle*>> particles;
    };
    std::vector<Group> groups;
    Vec3 forward(frame.view[0][2], frame.view[1][2], frame.view[2][2]);
    ComponentRegistry<ParticleSystem>::Of(world).ForEach([&](ParticleSystem& ps) {
        if (ps.particles().empty()) return;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) {
            return x.texture == ps.texture && x.additive == ps.additive;
        });
        if (g == groups.end()) {
            groups.push_back(Group{ps.texture, ps.additive, {}});
            g = groups.end() - 1;
        }
        for (const Particle& p : ps.particles()) g->particles.emplace_back(&ps, &p);
    });
    Vec3 right(frame.view[0][0], frame.view[1][0], frame.view[2][0]);
    Vec3 up(frame.view[0][1], frame.view[1][1], frame.view[2][1]);
    for (Group& g : groups) {
        auto worldPos = [](const std::pair<ParticleSystem*, const Particle*>& e) {
            return e.first->worldSpace ? e.second->position : e.first->transform().TransformPoint(e.second->position);
        };
        if (!g.additive)  // blended: far ones first
            std::stable_sort(g.particles.begin(), g.particles.end(), [&](const auto& a, const auto& b) {
                return glm::dot(worldPos(a), forward) > glm::dot(worldPos(b), forward);
            });
        vertices.clear();
        indices.clear();
        for (const auto& e : g.particles) {
            Vec3 c = worldPos(e);
            float half = e.first->SizeOf(*e.second) * 0.5f;
            Vec3 r = right * half, u = up * half;
            uint8_t color[4];
            ToBytes(e.first->ColorOf(*e.second), color);
            AddQuad(vertices, indices, c - r - u, c - r + u, c + r + u, c + r - u, Vec2(0, 0), Vec2(1, 1), color);
        }
        device.DrawDynamic(g.additive ? DynamicKind::ParticlesAdditive : DynamicKind::Particles, g.texture,
                           frame.viewProjection, vertices, indices);
        CountDynamic(indices);
    }
}

void Renderer::DrawUi(int width, int height) {
    const UiDrawList& list = pendingUi;
    if (list.items.empty()) return;
    vertices.clear();
    indices.clear();
    const Font* font = uiAtlas.font().get();
    std::vector<GlyphQuad> quads;
    // One item's vertices, placed unturned.
    auto append = [&](const UiDrawItem& item) {
        uint8_t color[4];
        if (item.kind == UiDrawItem::Kind::Quad) {
            const UiQuad& q = item.quad;
            ToBytes(q.color, color);
            const SpriteRect* s = q.sprite.empty() ? nullptr : uiAtlas.Find(q.sprite);
            if (!s) {
                AddScreenQuad(vertices, indices, q.min, q.max, uiAtlas.whiteUv(), uiAtlas.whiteUv(), color);
                return;
            }
            Vec2 span = s->uvMax - s->uvMin;
            bool whole = q.uvMin == Vec2(0, 0) && q.uvMax == Vec2(1, 1);
            if (s->border <= 0 || !whole) {
                AddScreenQuad(vertices, indices, q.min, q.max, s->uvMin + span * q.uvMin, s->uvMin + span * q.uvMax,
                              color);
                return;
            }
            // Nine slices: the corners keep their shape and one size on
            // every quad, so that cards, headers and buttons match.
            Vec2 size = q.max - q.min;
            float corner = std::min(static_cast<float>(s->border) * std::max(q.borderScale, 0.0f),
                                    std::min(size.x, size.y) * 0.5f);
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
            font->Layout(t.text, t.fontSize, t.align, widthLimit > 0 ? widthLimit + 0.5f : 0.0f, quads);
            float anchorX = t.align == TextAlign::Left    ? t.min.x
                            : t.align == TextAlign::Right ? t.max.x
                                                          : (t.min.x + t.max.x) * 0.5f;
            Vec2 anchor(anchorX, (t.min.y + t.max.y) * 0.5f);
            for (const GlyphQuad& g : quads)
                AddScreenQuad(vertices, indices, anchor + g.min, anchor + g.max, g.uvMin, g.uvMax, color);
        }
    };
    for (const UiDrawItem& item : list.items) {
        const size_t start = vertices.size();
        append(item);
        const UiTurn& turn = item.kind == UiDrawItem::Kind::Quad ? item.quad.turn : item.text.turn;
        if (turn.IsIdentity()) continue;
        for (size_t v = start; v < vertices.size(); ++v)
            vertices[v].position = Vec3(turn.Apply(Vec2(vertices[v].position)), 0.0f);
    }
    if (indices.empty()) return;
    Mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    device.DrawDynamic(DynamicKind::Ui, std::string(), ortho, vertices, indices);
    CountDynamic(indices);
}

}  // namespace droplet
