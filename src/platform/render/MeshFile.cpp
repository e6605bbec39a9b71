/*
 * Turns meshes into a compact byte string and back, and shares meshes read from disk. Encode
 * writes the newest layout, with floats split into byte planes and indices stored as differences,
 * while Decode also takes version 1, with whole floats and plain indices. Load checks the asset
 * path, looks in a cache of weak pointers, then reads and decodes, so a mesh lives only as long as
 * someone holds it. Write puts Encode's bytes in a file. Encode and Decode mirror each other step
 * by step and must change together.
 */
#include "platform/render/MeshFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "platform/core/Files.h"

namespace droplet {

namespace {

constexpr char MAGIC[4] = {'D', 'M', 'S', 'H'};
constexpr uint32_t FLAG_UVS = 1;
// The magic and four 32-bit words (version, vertex count, index count, flags): 4 + 4 * 4 = 20.
constexpr size_t HEADER_BYTES = 20;

void PutU32(std::string& out, uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
// memcpy takes the bit pattern without breaking the aliasing rules, as a pointer cast would.
uint32_t Bits(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}
float FromBits(uint32_t v) {
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Floats byte plane by byte plane: every value's lowest byte, then every
// value's second byte, and so on.
void PutPlanes(std::string& out, const std::vector<float>& values) {
    // The values 1.0f and 2.0f are 0x3F800000 and 0x40000000, and go out as 00 00, 00 00, 80 00,
    // 3F 40.
    for (int k = 0; k < 4; ++k)
        for (float f : values) out.push_back(static_cast<char>((Bits(f) >> (8 * k)) & 0xFF));
}

// Reads little-endian values from a byte string, refusing to run past it.
class Reader {
public:
    // Keeps a reference, so the string must outlive the reader. The read methods rely on the
    // caller for the bounds: Decode compares sizes before it reads.
    explicit Reader(const std::string& text) : bytes(text) {}
    bool Has(size_t n) const { return bytes.size() - at >= n; }
    uint32_t U32() {
        uint32_t v = 0;
        // The cast goes through unsigned char because a plain char may be signed, and a byte such
        // as 0x80 would then set the higher bits too.
        for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
        at += 4;
        return v;
    }
    uint32_t U16() {
        uint32_t v = static_cast<unsigned char>(bytes[at]) | (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8);
        at += 2;
        return v;
    }
    float F32() { return FromBits(U32()); }
    // count floats stored byte plane by byte plane (see PutPlanes).
    std::vector<float> Planes(size_t count) {
        // Starts from zero because each pass ORs one more byte into every value.
        std::vector<uint32_t> bits(count, 0);
        for (int k = 0; k < 4; ++k)
            for (uint32_t& v : bits) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at++])) << (8 * k);
        std::vector<float> values(count);
        for (size_t i = 0; i < count; ++i) values[i] = FromBits(bits[i]);
        return values;
    }
    size_t left() const { return bytes.size() - at; }

private:
    const std::string& bytes;
    size_t at = 0;
};

}  // namespace

std::string MeshFile::Encode(const Mesh& mesh) {
    bool uvs = false;
    // A single nonzero uv stores uvs for the whole mesh; with none, 8 bytes per vertex are saved.
    for (const Vertex& v : mesh.vertices) uvs = uvs || v.uv != Vec2(0.0f);
    const auto count = static_cast<uint32_t>(mesh.vertices.size());
    std::string out(MAGIC, 4);
    PutU32(out, VERSION);
    PutU32(out, count);
    PutU32(out, static_cast<uint32_t>(mesh.indices.size()));
    PutU32(out, uvs ? FLAG_UVS : 0);
    std::vector<float> positions, uvValues;
    positions.reserve(mesh.vertices.size() * 3);
    for (const Vertex& v : mesh.vertices)
        for (int k = 0; k < 3; ++k) positions.push_back(v.position[k]);
    PutPlanes(out, positions);
    if (uvs) {
        uvValues.reserve(mesh.vertices.size() * 2);
        for (const Vertex& v : mesh.vertices)
            for (int k = 0; k < 2; ++k) uvValues.push_back(v.uv[k]);
        PutPlanes(out, uvValues);
    }
    // With 65536 vertices the largest valid index is 65535, which still fits 16 bits. The file
    // does not record the width; Decode repeats this test on the count.
    const bool small = count <= 65536;
    uint32_t previous = 0;
    for (uint32_t i : mesh.indices) {
        const uint32_t step = i - previous;  // wraps: the reader adds it back the same way
        previous = i;
        if (small) {
            out.push_back(static_cast<char>(step & 0xFF));
            out.push_back(static_cast<char>((step >> 8) & 0xFF));
        } else {
            PutU32(out, step);
        }
    }
    return out;
}

bool MeshFile::Decode(const std::string& bytes, Mesh& out, std::string& error) {
    Reader r(bytes);
    // The size is tested first, so that neither memcmp nor the header reads below go past the end.
    if (bytes.size() < HEADER_BYTES || std::memcmp(bytes.data(), MAGIC, 4) != 0) {
        error = "not a mesh file (no DMSH header)";
        return false;
    }
    // Steps over the magic, already compared above.
    r.U32();
    const uint32_t version = r.U32();
    if (version < OLDEST_VERSION || version > VERSION) {
        error = "mesh file version " + std::to_string(version) + ", this build reads " +
                std::to_string(OLDEST_VERSION) + " to " + std::to_string(VERSION);
        return false;
    }
    const bool packed = version >= 2;
    // Declarators are initialised from left to right, so the three words are read in file order.
    const uint32_t count = r.U32(), indexCount = r.U32(), flags = r.U32();
    const bool uvs = (flags & FLAG_UVS) != 0;
    const bool small = count <= 65536;
    // Sizes are checked against what is left before anything is allocated.
    const uint64_t need = static_cast<uint64_t>(count) * (uvs ? 20 : 12) + static_cast<uint64_t>(indexCount) * (small ? 2 : 4);
    // The match must be exact, so extra bytes are refused like missing ones: 4 vertices with uvs
    // and 6 indices need 4 * 20 + 6 * 2 = 92. The products are taken in 64 bits, where 32-bit
    // counts cannot overflow them.
    if (indexCount % 3 != 0 || need != r.left()) {
        error = "damaged or cut-short mesh file (" + std::to_string(count) + " vertices, " + std::to_string(indexCount) +
                " indices in " + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    out.vertices.assign(count, Vertex{});
    if (packed) {
        const std::vector<float> positions = r.Planes(static_cast<size_t>(count) * 3);
        for (size_t i = 0; i < count; ++i)
            for (int k = 0; k < 3; ++k) out.vertices[i].position[k] = positions[i * 3 + k];
        if (uvs) {
            const std::vector<float> uvValues = r.Planes(static_cast<size_t>(count) * 2);
            for (size_t i = 0; i < count; ++i)
                for (int k = 0; k < 2; ++k) out.vertices[i].uv[k] = uvValues[i * 2 + k];
        }
    } else {
        for (Vertex& v : out.vertices)
            for (int k = 0; k < 3; ++k) v.position[k] = r.F32();
        if (uvs)
            for (Vertex& v : out.vertices)
                for (int k = 0; k < 2; ++k) v.uv[k] = r.F32();
    }
    out.indices.resize(indexCount);
    uint32_t previous = 0;
    for (uint32_t& i : out.indices) {
        i = small ? r.U16() : r.U32();
        if (packed) {
            // Undoes the wrapped step of Encode: index 3 after 5 is stored as 0xFFFE, and 0xFFFE +
            // 5 = 0x10003 is masked to 3.
            i = (i + previous) & (small ? 0xFFFFu : 0xFFFFFFFFu);
            previous = i;
        }
        // Tested after the step is undone, since a step alone may exceed the count. On failure out
        // is left partly filled; Load drops it.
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
    // Keyed by the joined path. An expired entry stays until the next successful load of that path
    // replaces it.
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
    // Entered only after a full decode, so a file that failed is tried again on the next call.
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
    // fclose stands before ok so that the file is closed even after a short write. It also flushes
    // buffered bytes, so its failure means a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) error = "the write did not complete";
    return ok;
}

}  // namespace droplet
