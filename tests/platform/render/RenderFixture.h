#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "support/engine/EngineWorld.h"
#include "support/engine/TestRenderContent.h"

namespace droplet::test {

// A device that keeps what it was asked to draw, in order.
class RecordingDevice : public NullRenderDevice {
public:
    struct Call {
        enum class Kind { Camera, Meshes, Sky, Dynamic } kind;
        uint64_t material = 0;
        uint64_t mesh = 0;
        int first = 0;
        int count = 0;
        DynamicKind dynamic = DynamicKind::Ui;
        std::string texture;
        size_t indices = 0;
        std::vector<DynamicVertex> vertices;  // dynamic draws
    };
    std::vector<Call> calls;
    std::vector<Mat4> instances;

    void BeginFrame(int, int) override { calls.clear(); }
    void BeginCamera(const CameraFrame&, const SceneLighting&) override { calls.push_back({Call::Kind::Camera}); }
    void SetInstances(const std::vector<Mat4>& models) override { instances = models; }
    void DrawMeshes(const Mesh& mesh, const Material& material, int first, int count) override {
        Call c{Call::Kind::Meshes};
        c.material = material.id();
        c.mesh = mesh.id();
        c.first = first;
        c.count = count;
        calls.push_back(c);
    }
    void DrawSky(const Material&) override { calls.push_back({Call::Kind::Sky}); }
    void DrawDynamic(DynamicKind kind, const std::string& texture, const Mat4&, const std::vector<DynamicVertex>& vs,
                     const std::vector<uint32_t>& idx) override {
        Call c{Call::Kind::Dynamic};
        c.dynamic = kind;
        c.texture = texture;
        c.indices = idx.size();
        c.vertices = vs;
        calls.push_back(c);
    }
    int Count(Call::Kind kind) const {
        int n = 0;
        for (const Call& c : calls) n += c.kind == kind;
        return n;
    }
};

// A headless world with the test shapes and sprites registered, a null
// renderer that records its device calls, and the screen restored after the
// test.
class RenderFixture : public EngineWorld {
protected:
    RenderFixture() : renderer(device) { RegisterTestRenderContent(); }
    ~RenderFixture() override { Screen::Set(1080, 1920, 440.0f); }

    // An object at a position with a renderer of the given mesh and colour.
    MeshRenderer* AddRenderer(const std::string& name, const Vec3& at, const std::string& mesh = "box",
                              Color color = Color{}) {
        GameObject* o = world().CreateGameObject(name);
        o->transform().SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->materialData.color = color;
        return r;
    }
    // A camera at the origin looking along +z, tagged "MainCamera".
    Camera* AddCamera(const std::string& name = "camera", bool main = true) {
        GameObject* o = world().CreateGameObject(name);
        if (main) o->tag = "MainCamera";
        return o->AddComponent<Camera>();
    }
    void Draw() { renderer.Render(world()); }

    RecordingDevice device;
    Renderer renderer;
};

}  // namespace droplet::test
