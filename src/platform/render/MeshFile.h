#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/render/Mesh.h"

namespace droplet {

// Meshes kept as asset files (generated meshes baked with the scene that
// names them, see MeshFilter). The format, little-endian:
//   "DMSH"  magic
//   u32     version (1)
//   u32     vertex count V, u32 index count I (a multiple of 3)
//   u32     flags: 1 = uvs stored
//   V x 3 f32  positions
//   V x 2 f32  uvs (with flag 1)
//   I x u16 indices when V <= 65536, else I x u32
// Normals are not stored: a mesh read back recomputes them from its
// triangles (Mesh::RecalculateNormals), as its maker did.
class MeshFile {
public:
    // Largest mesh file read, in bytes.
    static constexpr size_t MAX_FILE_BYTES = 8u << 20;
    static constexpr uint32_t VERSION = 2;
    static constexpr uint32_t OLDEST_VERSION = 1;

    // The mesh in assetsDir/relativePath, shared with every other holder of
    // the same file while any of them keeps it; null with error saying why
    // (a bad asset path, a file that does not read, a damaged or cut-short
    // file, an index past the vertices).
    static std::shared_ptr<const Mesh> Load(const std::string& assetsDir, const std::string& relativePath,
                                            std::string& error);
    // The mesh from the bytes of a file; false with error on damage.
    static bool Decode(const std::string& bytes, Mesh& out, std::string& error);
    // The bytes of a file for mesh (uvs stored when any is not zero).
    static std::string Encode(const Mesh& mesh);
    // Writes Encode(mesh) to path (made or replaced); false with error.
    static bool Write(const Mesh& mesh, const std::string& path, std::string& error);
};

}  // namespace droplet
