#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RecordingRenderDevice.h"
#include "platform/render/Renderer.h"
#include "support/engine/EngineWorld.h"
#include "support/engine/TestRenderContent.h"

namespace droplet::test {

// A headless world with the test shapes and sprites registered, a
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

    RecordingRenderDevice device;
    Renderer renderer;
};

}  // namespace droplet::test
