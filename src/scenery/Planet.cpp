/*
 * Prepares six face objects and has a TerrainFace build the mesh of each. Initialize must run
 * before GenerateMesh, which only walks the terrainFaces list filled there. Each builder shares
 * its mesh with the face's filter, so a rebuild changes what that filter already holds.
 */
#include "scenery/Planet.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
constexpr int FACES = 6;
// The position in this list pairs a direction with meshFilters[i], so reordering it would give
// saved face objects another side of the sphere.
const Vec3 DIRECTIONS[FACES] = {{0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
}  // namespace

void Planet::OnValidate() {
    Initialize();
    GenerateMesh();
}

void Planet::Initialize() {
    const int bounded = std::clamp(resolution, MIN_RESOLUTION, MAX_RESOLUTION);
    if (bounded != resolution) {
        Log::Write("Planet on '" + gameObject().PathName() + "': resolution " + std::to_string(resolution) +
                   " is outside " + std::to_string(MIN_RESOLUTION) + ".." + std::to_string(MAX_RESOLUTION) +
                   "; it is " + std::to_string(bounded));
        resolution = bounded;
    }
    if (meshFilters.empty()) meshFilters.resize(FACES);
    if (meshFilters.size() < FACES) meshFilters.resize(FACES);
    // Builders are made anew each time because they carry the resolution; the face objects are
    // kept.
    terrainFaces.clear();
    terrainFaces.reserve(FACES);
    for (int i = 0; i < FACES; ++i) {
        // Only an empty slot gets a new object, so a later change of faceMaterial does not reach
        // existing faces through this code.
        if (!meshFilters[i]) {
            GameObject* face = world().CreateGameObject("mesh", &transform());
            MeshFilter* filter = face->AddComponent<MeshFilter>();
            MeshRenderer* renderer = face->AddComponent<MeshRenderer>();
            renderer->materialData = faceMaterial;
            renderer->SetSharedMaterial(std::make_shared<Material>(faceMaterial.Build()));
            filter->SetSharedMesh(std::make_shared<Mesh>());
            meshFilters[i] = filter;
        }
        MeshFilter* filter = meshFilters[i].Get();
        // A filter kept from earlier may hold no mesh, and ConstructMesh does nothing without one.
        if (!filter->sharedMesh()) filter->SetSharedMesh(std::make_shared<Mesh>());
        terrainFaces.emplace_back(filter->sharedMesh(), resolution, DIRECTIONS[i]);
    }
}

void Planet::GenerateMesh() {
    for (TerrainFace& face : terrainFaces) face.ConstructMesh();
}

void Planet::Bind(Reflect<Planet>& type) {
    DROPLET_FIELD(resolution);
    DROPLET_FIELD(meshFilters);
    DROPLET_FIELD(faceMaterial);
}

}  // namespace droplet
