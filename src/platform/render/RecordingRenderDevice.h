#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace droplet {

// A device that draws nothing and keeps the calls of the last frame, in
// order, so that tests can check what a frame draws and benchmarks can time
// building and submitting one. Its storage is kept from frame to frame: once
// it has seen the largest frame, recording allocates nothing.
class RecordingRenderDevice : public RenderDevice {
public:
    enum class CallKind { Camera, Meshes, Sky, Dynamic };
    // One call of the frame. Mesh and material pointers are the Renderer's
    // and stay valid only while those objects live (compare ids across frames).
    struct Call {
        CallKind kind = CallKind::Camera;
        const Mesh* mesh = nullptr;          // Meshes
        const Material* material = nullptr;  // Meshes, Sky
        uint64_t meshId = 0;
        uint64_t materialId = 0;
        int first = 0;  // Meshes: the instance range of the camera's models
        int count = 0;
        DynamicKind dynamic = DynamicKind::Ui;  // Dynamic
        size_t firstVertex = 0;                 // Dynamic: into dynamicVertices()
        size_t vertexCount = 0;
        size_t indexCount = 0;
        size_t instanceBase = 0;  // where the camera's models start in instances()
        int texture = -1;         // Dynamic: into the texture names, -1 for none
        bool clearToColor = false;  // Camera
    };

    void SetUiAtlas(const TextureImage&) override {}
    void BeginFrame(int width, int height) override;
    void BeginCamera(const CameraFrame& camera, const SceneLighting& lighting) override;
    void SetInstances(const std::vector<Mat4>& models) override;
    void DrawMeshes(const Mesh& mesh, const Material& material, int first, int count) override;
    void DrawSky(const Material& sky) override;
    void DrawDynamic(DynamicKind kind, const std::string& texture, const Mat4& viewProjection,
                     const std::vector<DynamicVertex>& vertices, const std::vector<uint32_t>& indices) override;
    void EndFrame() override {}

    // The last frame's calls (the current one's while it is being drawn).
    const std::vector<Call>& calls() const { return recorded; }
    // How many of the calls are of a kind.
    int Count(CallKind kind) const;
    // The calls that draw (meshes, sky, dynamic), as the Renderer counts them.
    int DrawCalls() const { return static_cast<int>(recorded.size()) - Count(CallKind::Camera); }
    // The model matrices a Meshes call draws, in instance order.
    std::span<const Mat4> Models(const Call& call) const;
    // The vertices a Dynamic call drew, four per quad.
    std::span<const DynamicVertex> Vertices(const Call& call) const;
    // The texture a Dynamic call named ("" for the atlas kinds).
    const std::string& Texture(const Call& call) const;
    // Every model matrix the frame's cameras were given, one camera after another.
    const std::vector<Mat4>& instances() const { return models; }
    // The size BeginFrame was given.
    int width() const { return frameWidth; }
    int height() const { return frameHeight; }

private:
    int TextureIndex(const std::string& name);

    std::vector<Call> recorded;
    std::vector<Mat4> models;
    std::vector<DynamicVertex> dynamicVertices;
    std::vector<std::string> textureNames;  // every name seen, kept (they are few)
    size_t cameraModels = 0;  // where the current camera's models start
    int frameWidth = 0;
    int frameHeight = 0;
};

}  // namespace droplet
