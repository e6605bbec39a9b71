#pragma once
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

private:
    std::shared_ptr<const Mesh> meshPtr;
    Ref<MeshFilter> filter;  // found on first use
    std::shared_ptr<Material> mat;
    bool meshResolved = false;
    bool ownsMaterial = false;
};

}  // namespace droplet
