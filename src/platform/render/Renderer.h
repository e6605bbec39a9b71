#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Font.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/UiAtlas.h"
#include "platform/render/UiDrawList.h"

namespace droplet {

class World;
class Camera;
class Mesh;

// Draws a world through a device, once per frame (the world's present
// stage). Per camera, in order of camera depth: opaque meshes sorted by
// shader, material and mesh, with equal neighbours merged into one
// instanced draw; the sky; transparent meshes back to front; 3D text;
// particles (one draw per texture and blend). Then the interface, on top,
// in one draw. Meshes outside the camera's view are skipped. Draw calls
// and triangles are counted here, so the null device counts like the GPU.
class Renderer {
public:
    explicit Renderer(RenderDevice& device);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds the interface atlas: every sprite texture and the font baked
    // from assetsDir/fonts/DejaVuSans.ttf (logged and skipped when missing,
    // then no text is drawn). Call once before the first frame.
    void Init(const std::string& assetsDir);
    // Makes the world's present-render stage draw through this renderer each
    // frame. The interface reaches it through SubmitUi (AttachDrawing in
    // platform/app hooks both). The renderer must outlive the world's frames.
    void Attach(World& world);
    // Draws one frame of the world to the device, at Screen size.
    void Render(World& world);

    // The interface to draw on top of the next frame (screen pixels, origin
    // bottom-left, back to front). The present-interface stage calls it once
    // per frame, before the renderer's stage; the list is used by the next
    // Render and then dropped.
    void SubmitUi(const UiDrawList& list);

    const FrameStats& lastFrame() const { return last; }
    // The largest counts of any frame so far.
    const FrameStats& peakFrame() const { return peak; }
    int framesRendered() const { return frames; }
    // "draw calls N, triangles M per frame (...)": the last frame's counts,
    // the most of any frame, and the frames drawn.
    std::string StatsText() const;
    const UiAtlas& atlas() const { return uiAtlas; }

private:
    // A mesh renderer in view.
    struct Item {
        const Mesh* mesh;
        const Material* material;
        const Mat4* model;
        float depth;  // along the camera's view
    };
    // An opaque item's place in the frame: its batch's key (held here, so
    // that sorting reads no pointers), then depth and index (OrderKey).
    struct OpaqueKey {
        Shader shader;
        uint64_t material;
        uint64_t mesh;
        uint64_t order;
    };
    struct Batch {
        const Mesh* mesh;
        const Material* material;
        int first;
        int count;
    };
    // A particle's quad, worked out once before sorting.
    struct Sprite {
        Vec3 centre;
        float half;  // half its size
        uint8_t color[4];
    };
    // The particles of one texture and blend, drawn in one call.
    struct ParticleGroup {
        std::string texture;
        bool additive;
        std::vector<Sprite> sprites;
    };
    void RenderCamera(World& world, Camera& camera, const SceneLighting& lighting);
    // Fills opaqueOrder (by shader, material and mesh, then front to back)
    // and transparentOrder (back to front) from items.
    void SortItems();
    // Appends an item's model to models, and to the last batch when it is
    // of the same mesh and material, else to a new one.
    void AddToBatches(size_t index);
    void DrawBatches(size_t begin, size_t end);
    void DrawText(World& world, const CameraFrame& frame);
    void DrawParticles(World& world, const CameraFrame& frame);
    void DrawUi(int width, int height);
    void CountDynamic(const std::vector<uint32_t>& indices);
    SceneLighting Lighting(World& world);

    RenderDevice& device;
    UiAtlas uiAtlas;
    FrameStats last;
    FrameStats peak;
    FrameStats current;
    int frames = 0;
    std::unique_ptr<Material> defaultSky;
    UiDrawList pendingUi;   // kept after drawing, for its storage
    bool uiPending = false;  // pendingUi is for the next frame
    // Scratch, kept between frames to avoid allocation.
    std::vector<Camera*> cameras;
    std::vector<Item> items;             // in view, in the order met
    std::vector<OpaqueKey> opaqueOrder;
    std::vector<uint64_t> transparentOrder;  // sort key << 32 | item index
    std::vector<Batch> batches;
    std::vector<Mat4> models;
    std::vector<DynamicVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<GlyphQuad> glyphQuads;
    std::vector<ParticleGroup> particleGroups;  // every texture and blend met, kept
    std::vector<size_t> particleOrder;          // this frame's groups, in the order met
    std::vector<uint64_t> spriteOrder;          // sort key << 32 | sprite index
};

}  // namespace droplet
