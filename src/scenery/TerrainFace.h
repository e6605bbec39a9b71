#pragma once
#include <memory>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace droplet {

// Builds one face of a Planet: a square grid of resolution x resolution
// vertices on the cube face whose outward direction is localUp, each
// pushed out onto the unit sphere. A plain class, not a component.
class TerrainFace {
public:
    // axisA = (localUp.y, localUp.z, localUp.x), axisB = localUp x axisA.
    TerrainFace(std::shared_ptr<Mesh> mesh, int resolution, const Vec3& localUp);

    // Rebuilds the mesh: resolution^2 unit-length vertices, row by row
    // (x inner), and two triangles per grid square, (resolution - 1)^2 x 6
    // indices; then normals from the triangles. A resolution below 2 builds
    // an empty mesh.
    void ConstructMesh();

    std::shared_ptr<Mesh> mesh;
    int resolution;
    Vec3 localUp;
    Vec3 axisA;
    Vec3 axisB;
};

}  // namespace droplet
