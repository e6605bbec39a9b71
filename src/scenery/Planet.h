#pragma once
#include <vector>

#include "platform/render/MaterialData.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "scenery/TerrainFace.h"

namespace droplet {

class MeshFilter;

// A unit sphere made of six square grids, one per cube face, each pushed
// out onto the sphere (TerrainFace). The meshes are built when a designer
// value changes (OnValidate: `droplet --bake` or the driver's `set`), never
// by the running game, which draws the face objects' baked mesh files.
class Planet : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Planet>& type);

    static constexpr int MIN_RESOLUTION = 2;
    static constexpr int MAX_RESOLUTION = 256;

    int resolution = 10;  // vertices per face edge, bounded to 2..256
    // The six face objects' mesh filters, kept with the object (scene
    // files hold them) so that a rebuild reuses the faces.
    std::vector<Ref<MeshFilter>> meshFilters;
    // The faces' material when Initialize makes face objects (Lit, the
    // engine's standard shader, unless set).
    MaterialData faceMaterial;

    // Initialize, then GenerateMesh.
    void OnValidate() override;
    // Bounds resolution (one log line when it was outside), makes the six
    // face objects that are missing (children named "mesh" with a
    // MeshRenderer and a MeshFilter holding an empty mesh) and new face
    // builders for the filters, faces up, down, left, right, forward, back.
    void Initialize();
    // Builds every face's mesh, in order.
    void GenerateMesh();

    const std::vector<TerrainFace>& faces() const { return terrainFaces; }

private:
    std::vector<TerrainFace> terrainFaces;
};

}  // namespace droplet
