#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsScene.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool SameShape(const PhysicsShape& a, const PhysicsShape& b) {
    return a.type == b.type && a.centre == b.centre && a.rotation == b.rotation && a.halfExtents == b.halfExtents &&
           a.radius == b.radius && a.halfHeight == b.halfHeight;
}
}  // namespace

uint64_t Collider::UserData() const {
    Handle h = GetHandle();
    return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

Collider* Collider::FromUserData(uint64_t userData) {
    Handle h{static_cast<uint32_t>(userData & 0xffffffffu), static_cast<uint32_t>(userData >> 32)};
    return dynamic_cast<Collider*>(HandleTable::Resolve(h));
}

void Collider::OnEnable() {
    ColliderDef def;
    def.shape = WorldShape();
    syncedShape = def.shape;
    def.layer = static_cast<uint32_t>(gameObject().layer());
    def.isTrigger = isTrigger;
    def.userData = UserData();
    colliderId = PhysicsScene::Of(world()).world.AddCollider(def);
    syncedVersion = transform().version();
    syncedParams = ShapeParams();
    syncedCenter = center;
    syncedTrigger = isTrigger;
    syncedLayer = gameObject().layer();
    ComponentRegistry<Collider>::Of(world()).Add(*this);
}

void Collider::OnDisable() {
    ComponentRegistry<Collider>::Of(world()).Remove(*this);
    if (!colliderId.IsNull() && PhysicsScene::Of(world()).world.IsValid(colliderId)) PhysicsScene::Of(world()).world.RemoveCollider(colliderId);
    colliderId = {};
}

Aabb Collider::bounds() const { return WorldShape().Bounds(); }

void Collider::Sync(PhysicsWorld& pw) {
    if (colliderId.IsNull()) return;
    const GameObject& o = gameObject();
    const uint32_t version = o.transform().version();
    if (version != syncedVersion || ShapeParams() != syncedParams || center != syncedCenter) {
        syncedVersion = version;
        syncedParams = ShapeParams();
        syncedCenter = center;
        // A transform change that leaves the shape where it was (a sphere
        // turning about its centre) is nothing for physics to redo.
        const PhysicsShape shape = WorldShape();
        if (!SameShape(shape, syncedShape)) {
            syncedShape = shape;
            pw.SetShape(colliderId, shape);
        }
    }
    if (isTrigger != syncedTrigger) {
        syncedTrigger = isTrigger;
        pw.SetTrigger(colliderId, isTrigger);
    }
    if (o.layer() != syncedLayer) {
        syncedLayer = o.layer();
        pw.SetLayer(colliderId, static_cast<uint32_t>(syncedLayer));
    }
}

inline bool Collider::InSync(const Vec4& params) const {
    const GameObject& o = gameObject();
    return o.transform().version() == syncedVersion && params == syncedParams && center == syncedCenter &&
           isTrigger == syncedTrigger && o.layer() == syncedLayer;
}

void BoxCollider::Sync(PhysicsWorld& pw) {
    if (!InSync(BoxCollider::ShapeParams())) Collider::Sync(pw);
}

void SphereCollider::Sync(PhysicsWorld& pw) {
    if (!InSync(SphereCollider::ShapeParams())) Collider::Sync(pw);
}

void CapsuleCollider::Sync(PhysicsWorld& pw) {
    if (!InSync(CapsuleCollider::ShapeParams())) Collider::Sync(pw);
}

PhysicsShape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    Vec3 half = glm::abs(size * scale) * 0.5f;
    return PhysicsShape::Box(t.TransformPoint(center), half, t.rotation());
}

PhysicsShape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    return PhysicsShape::Sphere(t.TransformPoint(center), radius * MaxAbs(t.lossyScale()));
}

PhysicsShape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    Vec3 axis(0, 0, 0);
    axis[std::clamp(direction, 0, 2)] = 1.0f;
    Vec3 scale = t.lossyScale();
    float along = std::fabs(scale[std::clamp(direction, 0, 2)]);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != std::clamp(direction, 0, 2)) across = std::max(across, std::fabs(scale[i]));
    return PhysicsShape::CapsuleAlong(t.TransformPoint(center), t.rotation() * axis, height * along, radius * across);
}

void BoxCollider::Bind(Reflect<BoxCollider>& type) {
    DROPLET_FIELD(isTrigger);
    DROPLET_FIELD(center);
    DROPLET_FIELD(size);
}

void SphereCollider::Bind(Reflect<SphereCollider>& type) {
    DROPLET_FIELD(isTrigger);
    DROPLET_FIELD(center);
    DROPLET_FIELD(radius);
}

void CapsuleCollider::Bind(Reflect<CapsuleCollider>& type) {
    DROPLET_FIELD(isTrigger);
    DROPLET_FIELD(center);
    DROPLET_FIELD(radius);
    DROPLET_FIELD(height);
    DROPLET_FIELD(direction);
}

}  // namespace droplet
