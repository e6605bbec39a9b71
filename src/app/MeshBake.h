#pragma once
#include <cstdio>
#include <string>

namespace droplet {

// `droplet --bake FILE`: the tool that keeps generated meshes with the
// scene that names them. It loads the scene or prefab file FILE (under the
// asset folder) into a world of its own, wakes it, runs every component's
// value-changed hook (Component::OnValidate, in creation order: a Planet
// builds its faces there) and writes the mesh that each MeshFilter then
// holds in code to the mesh file the filter names (MeshFile), under the
// asset folder. The running game only reads those files.
class MeshBake {
public:
    // Prints one line per file written and per problem (a file that does not
    // load, a generated mesh whose filter names no file, a write that
    // fails) to out. Returns the process exit code: 0, or 1 on a problem.
    static int Bake(const std::string& assetsDir, const std::string& file, std::FILE* out);
};

}  // namespace droplet
