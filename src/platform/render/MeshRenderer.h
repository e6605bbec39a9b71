#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialData.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/Object.h"
#include "platform/scene/Registered.h"
#include "platform/scene/Tintable.h"

namespace droplet {

class MeshFilter;

// Draws a mesh with a material at its object's transform while the
// component is enabled and the object active. The mesh is named in data
// ("box", "sphere", "capsule", "cylinder", "torus", "plane", "quad") with
// optional shape parameters (0 = the shape's default), or set in code
// (SetMesh, e.g. fracture pieces); a MeshFilter on the object overrides
// both and is asked every frame (its mesh may be rebuilt). Mesh and
// material are resolved on first use, so headless runs never build them.
class MeshRenderer : public Registered<MeshRenderer>, public Tintable {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<MeshRenderer>& type);

    std::string mesh = "box";
    Vec3 size{0, 0, 0};
    float radius = 0.0f;
    float height = 0.0f;
    float tube = 0.0f;
    int segments = 0;
    MaterialData materialData;  // scene field "material"

    // The mesh drawn, or null when the name is unknown (logged once).
    std::shared_ptr<const Mesh> sharedMesh();
    // The same mesh, not shared: for the renderer, which asks every frame.
    const Mesh* drawnMesh();
    // Replaces the mesh (null: back to the named one).
    void SetMesh(std::shared_ptr<const Mesh> m);

    // The material as shared with every renderer of equal material data; no
    // copy is made. After material() has been called this is the renderer's
    // own copy. Changing it changes every renderer that shares it.
    Material& sharedMaterial();
    // The renderer's own material: a copy of the shared one made on first
    // use, so changes (colour, texture offset...) affect this renderer only.
    Material& material();
    // Puts a material in place (e.g. one made in code for many renderers);
    // null goes back to the material data. Drops any copy.
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // True once material() has made this renderer's own copy.
    bool hasOwnMaterial() const { return ownsMaterial; }

    // World-space box around the mesh (empty at the position for no mesh).
    void GetWorldBounds(Vec3& min, Vec3& max);

    // Tint is the material's "_Color"; setting it uses material().
    Color GetTint() const override;
    void SetTint(const Color& c) override;

    // For the renderer: the current material pointer (resolved).
    const std::shared_ptr<Material>& materialPtr();

    // A sphere round a mesh's bounds at the object's pose, in world space.
    struct Sphere {
        Vec3 centre{0, 0, 0};
        float radius = 0.0f;
    };
    // For the renderer: the sphere round drawn (this renderer's mesh), worked
    // out again only when the transform (or a parent) has moved or the mesh
    // is another one (by id) since the last call.
    const Sphere& WorldSphere(const Mesh& drawn);

private:
    void ResolveMesh();

    std::shared_ptr<const Mesh> meshPtr;
    Ref<MeshFilter> filter;  // found on first use
    std::shared_ptr<Material> mat;
    bool meshResolved = false;
    bool ownsMaterial = false;
    Sphere sphere;
    uint64_t sphereMesh = 0;  // the id of the mesh the sphere is round; 0 before the first
    uint32_t sphereVersion = 0;
};

}  // namespace droplet
