/*
 * Works out which mesh and material a renderer draws with, and its bounds in world space.
 * ResolveMesh runs its lookup once, and the mesh getters call it first; a filter found there is
 * asked anew on each call. The material starts as the shared one and is copied when material() is
 * first called, which SetTint does too.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/render/MeshFilter.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void MeshRenderer::ResolveMesh() {
    if (meshResolved) return;
    // Set before the lookup, so an unknown name is not looked up again on every frame. Later
    // changes to the shape fields take effect only after SetMesh(nullptr) clears the flag.
    meshResolved = true;
    filter = gameObject().GetComponent<MeshFilter>();
    if (!meshPtr && !filter && !mesh.empty()) {
        MeshParams p;
        p.mesh = mesh;
        p.size = size;
        p.radius = radius;
        p.height = height;
        p.tube = tube;
        p.segments = segments;
        meshPtr = MeshLibrary::Get(p);
    }
}

std::shared_ptr<const Mesh> MeshRenderer::sharedMesh() {
    ResolveMesh();
    // A filter holding no mesh gives null here; the named shape does not step in.
    if (MeshFilter* f = filter.Get()) return f->drawnMesh();
    return meshPtr;
}

const Mesh* MeshRenderer::drawnMesh() {
    ResolveMesh();
    if (MeshFilter* f = filter.Get()) return f->drawn();
    return meshPtr.get();
}

const MeshRenderer::Sphere& MeshRenderer::WorldSphere(const Mesh& drawn) {
    const Transform& t = transform();
    if (sphereMesh == drawn.id() && sphereVersion == t.version()) return sphere;
    const Mat4& m = t.localToWorld();
    Vec3 lo = drawn.boundsMin(), hi = drawn.boundsMax();
    sphere.centre = Vec3(m * Vec4((lo + hi) * 0.5f, 1.0f));
    // The longest axis sets the radius: bounds from -1 to 1 under a scale of (1, 2, 1) give 1.732
    // * 2 = 3.464.
    float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    sphere.radius = glm::length(hi - lo) * 0.5f * scale;
    sphereMesh = drawn.id();
    sphereVersion = t.version();
    return sphere;
}

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
    meshPtr = std::move(m);
    // Null leaves the flag false, so the next use resolves the named shape again.
    meshResolved = meshPtr != nullptr;
}

const std::shared_ptr<Material>& MeshRenderer::materialPtr() {
    if (!mat) mat = materialData.Shared();
    return mat;
}

Material& MeshRenderer::sharedMaterial() { return *materialPtr(); }

Material& MeshRenderer::material() {
    if (!ownsMaterial) {
        // Copies whatever is in place now, including a material given to SetSharedMaterial.
        mat = std::make_shared<Material>(*materialPtr());
        ownsMaterial = true;
    }
    return *mat;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    // With null, the next materialPtr() call fetches the shared one from the material data.
    mat = std::move(m);
    ownsMaterial = false;
}

void MeshRenderer::GetWorldBounds(Vec3& min, Vec3& max) {
    const Mat4& m = transform().localToWorld();
    auto shape = sharedMesh();
    if (!shape) {
        min = max = Vec3(m[3]);
        return;
    }
    Vec3 lo = shape->boundsMin(), hi = shape->boundsMax();
    Vec3 centre = Vec3(m * Vec4((lo + hi) * 0.5f, 1.0f));
    Vec3 half = (hi - lo) * 0.5f;
    Vec3 extent(0.0f);
    // Adds up how far each turned half edge reaches along the world axes: a unit cube turned 45
    // degrees about y reaches 0.707 * 0.5 + 0.707 * 0.5 = 0.707 in x.
    for (int axis = 0; axis < 3; ++axis) extent += glm::abs(Vec3(m[axis])) * half[axis];
    min = centre - extent;
    max = centre + extent;
}

Color MeshRenderer::GetTint() const {
    // The cast is needed because reading the tint may fetch the shared material on first use; it
    // makes no copy of it.
    auto* self = const_cast<MeshRenderer*>(this);
    return self->sharedMaterial().GetColor("_Color");
}

void MeshRenderer::SetTint(const Color& c) { material().SetColor("_Color", c); }

void MeshRenderer::Bind(Reflect<MeshRenderer>& type) {
    DROPLET_FIELD(mesh);
    DROPLET_FIELD(size);
    DROPLET_FIELD(radius);
    DROPLET_FIELD(height);
    DROPLET_FIELD(tube);
    DROPLET_FIELD(segments);
    type.Field("material", &MeshRenderer::materialData);  // named for scene files
}

}  // namespace droplet
