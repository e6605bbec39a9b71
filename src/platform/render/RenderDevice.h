#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/TextureImage.h"

namespace droplet {

// What a camera sees this frame, for the device.
struct CameraFrame {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Mat4 viewProjection{1.0f};
    Vec3 position{0, 0, 0};
    bool clearToColor = false;  // else the sky is drawn behind the scene
    Color background;
};

// The scene-wide light of a frame.
struct SceneLighting {
    Vec3 direction{0.3f, -0.8f, 0.5f};  // the way the light travels, unit length
    Color color{1, 1, 1, 1};            // colour times intensity
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    bool fog = false;
    Color fogColor;
    float fogStart = 30.0f;
    float fogEnd = 120.0f;
};

// A corner of generated geometry (particles, text, interface).
struct DynamicVertex {
    Vec3 position{0, 0, 0};
    Vec2 uv{0, 0};
    uint8_t color[4] = {255, 255, 255, 255};
};

// How generated geometry is drawn: all blend by alpha without writing depth.
enum class DynamicKind {
    Ui,                 // screen pixels, on top of everything, interface atlas
    WorldText,          // in the world, depth-tested, interface atlas
    Particles,          // in the world, depth-tested, a named texture
    ParticlesAdditive,  // the same, adding light
};

// The drawing back end the Renderer talks to: GLES 3 / WebGL2, or nothing
// at all (NullRenderDevice) for headless runs. The Renderer decides what is
// drawn and counts the calls; a device only carries them out, in order.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Once, before the first frame: the interface atlas (sprites and font).
    virtual void SetUiAtlas(const TextureImage& atlas) = 0;
    // A frame of width x height pixels begins.
    virtual void BeginFrame(int width, int height) = 0;
    // A camera's pass begins: clear colour and depth.
    virtual void BeginCamera(const CameraFrame& camera, const SceneLighting& lighting) = 0;
    // The model matrices the following DrawMeshes calls refer to, for the
    // current camera.
    virtual void SetInstances(const std::vector<Mat4>& models) = 0;
    // One draw of count copies of mesh, models[first .. first + count).
    virtual void DrawMeshes(const Mesh& mesh, const Material& material, int first, int count) = 0;
    // The sky behind what has been drawn (Sky material).
    virtual void DrawSky(const Material& sky) = 0;
    // One draw of generated triangles; texture names a library texture
    // (Particles kinds) and is ignored for the atlas kinds.
    virtual void DrawDynamic(DynamicKind kind, const std::string& texture, const Mat4& viewProjection,
                             const std::vector<DynamicVertex>& vertices, const std::vector<uint32_t>& indices) = 0;
    // The frame is complete (the caller presents it).
    virtual void EndFrame() = 0;
};

}  // namespace droplet
