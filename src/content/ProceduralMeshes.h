#pragma once
#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace droplet {

// The game's primitive meshes, built in code. All are centred on the origin,
// wound clockwise seen from the front (cross(b - a, c - a) points out), with
// unit normals and texture coordinates in 0..1 per face or around the shape.
class ProceduralMeshes {
public:
    // A box with the given edge lengths; four corners per face (flat normals).
    static Mesh Box(const Vec3& size);
    // A sphere made of the six faces of a cube, each cut into n x n cells
    // and pushed out to the radius; UVs run 0..1 over each face.
    static Mesh Sphere(float radius, int subdivisions);
    // Two half-spheres joined by a tube along y; height is end to end
    // (at least 2 * radius).
    static Mesh Capsule(float radius, float height, int segments);
    // A closed tube along y with flat caps.
    static Mesh Cylinder(float radius, float height, int segments);
    // A ring lying in the x-z plane: radius to the middle of the tube.
    static Mesh Torus(float radius, float tube, int segments, int sides);
    // A flat grid in the x-z plane facing up (+y), cells x cells.
    static Mesh Plane(const Vec2& size, int cells);
    // A rectangle in the x-y plane facing -z (towards a camera looking +z).
    static Mesh Quad(const Vec2& size);
};

}  // namespace droplet
