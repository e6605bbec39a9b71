#pragma once
#include "platform/render/RenderDevice.h"

namespace droplet {

// A device that draws nothing, for headless runs and tests: the Renderer in
// front of it still sorts, batches and counts exactly as for the GPU.
class NullRenderDevice : public RenderDevice {
public:
    void SetUiAtlas(const TextureImage&) override {}
    void BeginFrame(int, int) override {}
    void BeginCamera(const CameraFrame&, const SceneLighting&) override {}
    void SetInstances(const std::vector<Mat4>&) override {}
    void DrawMeshes(const Mesh&, const Material&, int, int) override {}
    void DrawSky(const Material&) override {}
    void DrawDynamic(DynamicKind, const std::string&, const Mat4&, const std::vector<DynamicVertex>&,
                     const std::vector<uint32_t>&) override {}
    void EndFrame() override {}
};

}  // namespace droplet
