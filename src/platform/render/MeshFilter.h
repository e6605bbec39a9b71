#pragma once
#include <memory>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace droplet {

// Holds the mesh its object's MeshRenderer draws, in place of the
// renderer's named procedural shape: a mesh that code builds at run time
// (SetSharedMesh), or one kept as an asset file that the scene names
// ("mesh": "meshes/planet/up.mesh", see MeshFile), read when the object
// wakes. A file that does not load is named in one log line and nothing is
// drawn for the object. Code that rebuilds the held mesh calls
// Mesh::MarkChanged, as Mesh::Clear does.
class MeshFilter : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<MeshFilter>& type);

    // The asset file of the mesh, relative to the asset folder; "" for a
    // mesh made in code. `droplet --bake` writes built meshes here.
    std::string mesh;

    void Awake() override;

    // The mesh built in code, or null (also while the file's mesh is held).
    const std::shared_ptr<Mesh>& sharedMesh() const { return built; }
    // Holds a mesh made in code (null: back to the file's, if read).
    void SetSharedMesh(std::shared_ptr<Mesh> m) { built = std::move(m); }
    // What is drawn: the built mesh, else the file's, else null.
    std::shared_ptr<const Mesh> drawnMesh() const { return built ? built : loaded; }
    // The same, not shared.
    const Mesh* drawn() const { return built ? built.get() : loaded.get(); }

private:
    std::shared_ptr<Mesh> built;
    std::shared_ptr<const Mesh> loaded;
};

}  // namespace droplet
