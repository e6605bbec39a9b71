#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace droplet {

// What a renderer asks for: a registered shape name and its parameters. A
// zero parameter means the shape's own default (see the content that
// registers the shape).
struct MeshParams {
    std::string mesh;      // "box", "sphere", "capsule", "cylinder", "torus", "plane", "quad", ...
    Vec3 size{0, 0, 0};    // box edges; plane and quad use x and z (plane) or x and y (quad)
    float radius = 0.0f;   // sphere, capsule, cylinder; torus: ring radius
    float height = 0.0f;   // capsule and cylinder, end to end
    float tube = 0.0f;     // torus: radius of the tube
    int segments = 0;      // detail: subdivisions or segments around

    // The cache key: name and parameters as text.
    std::string Key() const;
};

// Named procedural meshes. Content registers a builder per shape name at
// start-up; renderers ask for meshes by name and parameters and share the
// built mesh (built once per distinct key, kept while anyone holds it).
class MeshLibrary {
public:
    using Builder = std::function<Mesh(const MeshParams&)>;

    // Adds or replaces the builder of a shape name.
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // The shared mesh for these parameters, or null (with one log line per
    // unknown name) when no builder has that name.
    static std::shared_ptr<const Mesh> Get(const MeshParams& params);
    // Registered shape names, sorted.
    static std::vector<std::string> Names();
};

}  // namespace droplet
