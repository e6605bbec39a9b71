#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderDevice.h"

namespace droplet {

// The OpenGL ES 3.0 / WebGL2 device. Needs a current GL context from
// construction to destruction (the window backend makes one).
class GlRenderDevice : public RenderDevice {
public:
    GlRenderDevice();
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    // Compiles the programs; logs the driver's reason and returns false if
    // one fails (nothing is drawn then).
    bool Init();

    void SetUiAtlas(const TextureImage& atlas) override;
    void BeginFrame(int width, int height) override;
    void BeginCamera(const CameraFrame& camera, const SceneLighting& lighting) override;
    void SetInstances(const std::vector<Mat4>& models) override;
    void DrawMeshes(const Mesh& mesh, const Material& material, int first, int count) override;
    void DrawSky(const Material& sky) override;
    void DrawDynamic(DynamicKind kind, const std::string& texture, const Mat4& viewProjection,
                     const std::vector<DynamicVertex>& vertices, const std::vector<uint32_t>& indices) override;
    void EndFrame() override;
    // Samples per pixel from the next frame on (0 or 1: none). Above one,
    // frames draw into a multisampled target of the frame's size, resolved
    // into the window's buffer at EndFrame; a driver that cannot make or
    // resolve it draws without (one log line).
    void SetSamples(int samples);

    // Reads the frame drawn so far: width * height RGBA texels, rows top to
    // bottom (as image files store them).
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;
    // GL errors seen at the end of frames (checked in debug builds only).
    int errorCount() const { return errors; }

private:
    struct Program {
        unsigned id = 0;
        std::map<std::string, int> uniforms;
        int Uniform(const char* name);
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int lastUsed = 0;
    };
    bool Build(Program& p, const char* vertex, const char* fragment, const char* label);
    GpuMesh& Upload(const Mesh& mesh);
    unsigned Texture(const std::string& name);
    unsigned UploadTexture(const TextureImage& image);
    void UseProgram(Program& p);
    void SetCameraUniforms(Program& p);
    void SetMaterial(Program& p, const Material& material);
    void ReleaseUnusedMeshes();
    bool BindSampledTarget(int width, int height);
    void ReleaseSampledTarget();
    void ResolveSampledTarget();

    Program lit, unlit, jelly, sky, sprite;
    Program* active = nullptr;
    CameraFrame cam;
    SceneLighting light;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::map<std::string, unsigned> textures;
    unsigned whiteTexture = 0, greyTexture = 0, atlasTexture = 0;
    unsigned instanceBuffer = 0;
    size_t instanceCapacity = 0;
    unsigned dynamicVao = 0, dynamicVbo = 0, dynamicIbo = 0;
    unsigned emptyVao = 0;
    // The multisampled target: its framebuffer, colour and depth, the size
    // and samples it was made for.
    unsigned sampledFbo = 0, sampledColor = 0, sampledDepth = 0;
    int sampledWidth = 0, sampledHeight = 0, sampledCount = 0;
    int wantedSamples = 0;
    int maxSamples = 0;  // the driver's most
    bool intoSampled = false;  // this frame draws into it
    bool sampledChecked = false;
    bool sampledFailed = false;
    uint64_t lastMaterial = 0;
    float maxAnisotropy = 0.0f;
    int frameIndex = 0;
    int errors = 0;
    bool ready = false;
};

}  // namespace droplet
