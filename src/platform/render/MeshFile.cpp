#include "platform/render/MeshFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/core/Files.h"

namespace droplet {

namespace {

constexpr char MAGIC[4] = {'D', 'M', 'S', 'H'};
constexpr uint32_t FLAG_UVS = 1;
constexpr size_t HEADER_BYTES = 20;

void PutU32(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
void PutF32(std::string& out, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// Reads little-endian values from a byte string, refusing to run past it.
class Reader {
public:
    explicit Reader(const std::string& text) : bytes(text) {}
    bool Has(size_t n) const { return bytes.size() - at >= n; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
        at += 4;
        return v;
    }
    uint32_t U16() {
        uint32_t v = static_cast<unsigned char>(bytes[at]) | (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
        at += 2;
        return v;
    }
    float F32() {
        uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    size_t left() const { return bytes.size() - at; }

private:
    const std::string& bytes;
    size_t at = 0;
};

}  // namespace

std::string MeshFile::Encode(const Mesh& mesh) {
    bool uvs = false;
    for (const Vertex& v : mesh.vertices) uvs = uvs || v.uv != Vec2(0.0f);
    const auto count = static_cast<uint32_t>(mesh.vertices.size());
    std::string out(MAGIC, 4);
    PutU32(out, VERSION);
    PutU32(out, count);
    PutU32(out, static_cast<uint32_t>(mesh.indices.size()));
    PutU32(out, uvs ? FLAG_UVS : 0);
    for (const Vertex& v : mesh.vertices)
        for (int k = 0; k < 3; ++k) PutF32(out, v.position[k]);
    if (uvs)
        for (const Vertex& v : mesh.vertices)
            for (int k = 0; k < 2; ++k) PutF32(out, v.uv[k]);
    const bool small = count <= 65536;
    for (uint32_t i : mesh.indices) {
        if (small) {
            out.push_back(static_cast<char>(i & 0xFF));
            out.push_back(static_cast<char>((i >> 8) & 0xFF));
        } else {
            PutU32(out, i);
        }
    }
    return out;
}

bool MeshFile::Decode(const std::string& bytes, Mesh& out, std::string& error) {
    Reader r(bytes);
    if (bytes.size() < HEADER_BYTES || std::memcmp(bytes.data(), MAGIC, 4) != 0) {
        error = "not a mesh file (no DMSH header)";
        return false;
    }
    r.U32();
    if (uint32_t version = r.U32(); version != VERSION) {
        error = "mesh file version " + std::to_string(version) + ", this build reads " + std::to_string(VERSION);
        return false;
    }
    const uint32_t count = r.U32(), indexCount = r.U32(), flags = r.U32();
    const bool uvs = (flags & FLAG_UVS) != 0;
    const bool small = count <= 65536;
    // Sizes are checked against what is left before anything is allocated.
    const uint64_t need = static_cast<uint64_t>(count) * (uvs ? 20 : 12) + static_cast<uint64_t>(indexCount) * (small ? 2 : 4);
    if (indexCount % 3 != 0 || need != r.left()) {
        error = "damaged or cut-short mesh file (" + std::to_string(count) + " vertices, " + std::to_string(indexCount) +
                " indices in " + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    out.vertices.assign(count, Vertex{});
    for (Vertex& v : out.vertices)
        for (int k = 0; k < 3; ++k) v.position[k] = r.F32();
    if (uvs)
        for (Vertex& v : out.vertices)
            for (int k = 0; k < 2; ++k) v.uv[k] = r.F32();
    out.indices.resize(indexCount);
    for (uint32_t& i : out.indices) {
        i = small ? r.U16() : r.U32();
        if (i >= count) {
            error = "an index (" + std::to_string(i) + ") past the " + std::to_string(count) + " vertices";
            return false;
        }
    }
    out.RecalculateNormals();
    out.RecalculateBounds();
    out.MarkChanged();
    return true;
}

std::shared_ptr<const Mesh> MeshFile::Load(const std::string& assetsDir, const std::string& relativePath,
                                           std::string& error) {
    static std::map<std::string, std::weak_ptr<const Mesh>> cache;
    if (!Files::CheckAssetPath(relativePath, error)) return nullptr;
    const std::string path = Files::Join(assetsDir, relativePath);
    if (auto it = cache.find(path); it != cache.end())
        if (auto alive = it->second.lock()) return alive;
    std::string bytes;
    if (!Files::ReadText(path, MAX_FILE_BYTES, "MeshFile::MAX_FILE_BYTES", bytes, error)) return nullptr;
    auto mesh = std::make_shared<Mesh>();
    if (!Decode(bytes, *mesh, error)) return nullptr;
    mesh->name = relativePath;
    cache[path] = mesh;
    return mesh;
}

bool MeshFile::Write(const Mesh& mesh, const std::string& path, std::string& error) {
    std::string bytes = Encode(mesh);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "the write did not complete";
    return ok;
}

}  // namespace droplet
