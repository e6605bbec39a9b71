/*
 * Loads the mesh file that a component names when it wakes, and logs a failure with the object's
 * path and the reason.
 */
#include "platform/render/MeshFilter.h"

#include "platform/core/Log.h"
#include "platform/render/MeshFile.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void MeshFilter::Awake() {
    // A mesh already set from code wins: its file is not read.
    if (mesh.empty() || built || loaded) return;
    std::string error;
    loaded = MeshFile::Load(world().scenes.assetsDir(), mesh, error);
    if (!loaded)
        Log::Write("MeshFilter on '" + gameObject().PathName() + "': cannot load the mesh file '" + mesh + "' (" + error +
                   "); nothing is drawn for it");
}

void MeshFilter::Bind(Reflect<MeshFilter>& type) { DROPLET_FIELD(mesh); }

}  // namespace droplet
