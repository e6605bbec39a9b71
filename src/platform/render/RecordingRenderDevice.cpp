/*
 * Turns each drawing call into a Call record and copies the matrices and dynamic vertices it needs
 * into arrays shared by the whole frame. A record holds offsets into those arrays, and Models,
 * Vertices and Texture turn them back into data. BeginFrame empties the calls, matrices and
 * vertices, so they have to be read before the next one. Within a camera, SetInstances comes
 * before the DrawMeshes calls that refer to its matrices.
 */
#include "platform/render/RecordingRenderDevice.h"

namespace droplet {

void RecordingRenderDevice::BeginFrame(int width, int height) {
    // textureNames is left alone, so a texture index means the same name in every frame.
    recorded.clear();
    models.clear();
    dynamicVertices.clear();
    cameraModels = 0;
    frameWidth = width;
    frameHeight = height;
}

void RecordingRenderDevice::BeginCamera(const CameraFrame& camera, const SceneLighting&) {
    Call c;
    c.kind = CallKind::Camera;
    c.clearToColor = camera.clearToColor;
    recorded.push_back(c);
    cameraModels = models.size();
}

void RecordingRenderDevice::SetInstances(const std::vector<Mat4>& list) {
    // Taken before the insert, so that it marks the first matrix of this list.
    cameraModels = models.size();
    models.insert(models.end(), list.begin(), list.end());
}

void RecordingRenderDevice::DrawMeshes(const Mesh& mesh, const Material& material, int first, int count) {
    Call c;
    c.kind = CallKind::Meshes;
    c.mesh = &mesh;
    c.material = &material;
    c.meshId = mesh.id();
    c.materialId = material.id();
    c.first = first;
    c.count = count;
    c.instanceBase = cameraModels;
    recorded.push_back(c);
}

void RecordingRenderDevice::DrawSky(const Material& sky) {
    Call c;
    c.kind = CallKind::Sky;
    c.material = &sky;
    c.materialId = sky.id();
    recorded.push_back(c);
}

void RecordingRenderDevice::DrawDynamic(DynamicKind kind, const std::string& texture, const Mat4&,
                                        const std::vector<DynamicVertex>& vertices,
                                        const std::vector<uint32_t>& indices) {
    Call c;
    c.kind = CallKind::Dynamic;
    c.dynamic = kind;
    c.texture = TextureIndex(texture);
    // With 8 vertices stored, a call of 4 records firstVertex 8 and the next call starts at 12.
    c.firstVertex = dynamicVertices.size();
    c.vertexCount = vertices.size();
    c.indexCount = indices.size();
    dynamicVertices.insert(dynamicVertices.end(), vertices.begin(), vertices.end());
    recorded.push_back(c);
}

int RecordingRenderDevice::Count(CallKind kind) const {
    int n = 0;
    for (const Call& c : recorded) n += c.kind == kind;
    return n;
}

std::span<const Mat4> RecordingRenderDevice::Models(const Call& call) const {
    // If the camera's models start at 5, a call with first 1 and count 2 covers matrices 6 and 7,
    // so at least 8 must be stored. The span points into models and lasts until the next
    // SetInstances or BeginFrame.
    size_t start = call.instanceBase + static_cast<size_t>(call.first);
    if (call.kind != CallKind::Meshes || start + static_cast<size_t>(call.count) > models.size()) return {};
    return {models.data() + start, static_cast<size_t>(call.count)};
}

std::span<const DynamicVertex> RecordingRenderDevice::Vertices(const Call& call) const {
    if (call.kind != CallKind::Dynamic || call.firstVertex + call.vertexCount > dynamicVertices.size()) return {};
    return {dynamicVertices.data() + call.firstVertex, call.vertexCount};
}

const std::string& RecordingRenderDevice::Texture(const Call& call) const {
    static const std::string none;
    return call.texture < 0 ? none : textureNames[static_cast<size_t>(call.texture)];
}

int RecordingRenderDevice::TextureIndex(const std::string& name) {
    if (name.empty()) return -1;
    for (size_t i = 0; i < textureNames.size(); ++i)
        if (textureNames[i] == name) return static_cast<int>(i);
    textureNames.push_back(name);
    return static_cast<int>(textureNames.size() - 1);
}

}  // namespace droplet
