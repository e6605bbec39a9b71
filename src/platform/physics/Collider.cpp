/*
 * Keeps the physics world's copy of each collider in line with its component without checking them
 * all. Enabling adds the copy, notes the values it was made from and starts watching the
 * transform. Later changes only queue the collider in its scene's list; SyncChanged works through
 * that list and sends what differs from the noted values. The box, sphere and capsule types supply
 * the world shape. The list holds plain pointers, so disabling takes a collider off it.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsScene.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
float MaxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

bool SameShape(const PhysicsShape& a, const PhysicsShape& b) {
    // Exact comparison without tolerance, so even the smallest real change reaches physics.
    return a.type == b.type && a.centre == b.centre && a.rotation == b.rotation && a.halfExtents == b.halfExtents &&
           a.radius == b.radius && a.halfHeight == b.halfHeight;
}
}  // namespace

Collider::~Collider() {
    // A world torn down without callbacks leaves its colliders following.
    if (scene) transform().RemoveWatcher(*this);
}

uint64_t Collider::UserData() const {
    Handle h = GetHandle();
    // Generation in the upper half, index in the lower: generation 2 and index 5 give 0x200000005.
    // FromUserData must split it the same way.
    return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

Collider* Collider::FromUserData(uint64_t userData) {
    Handle h{static_cast<uint32_t>(userData & 0xffffffffu), static_cast<uint32_t>(userData >> 32)};
    // The cast also gives null when the handle leads to something other than a collider.
    return dynamic_cast<Collider*>(HandleTable::Resolve(h));
}

void Collider::SetTrigger(bool value) {
    trigger = value;
    MarkChanged();
}

void Collider::SetCenter(const Vec3& value) {
    offset = value;
    MarkChanged();
}

void Collider::MarkChanged() {
    // A disabled collider needs no entry, as OnEnable reads all values afresh. The queued mark
    // keeps a collider from being listed twice, however often it changes between syncs.
    if (!scene || queued) return;
    queued = true;
    scene->changed.push_back(this);
}

void Collider::Follow() {
    scene = &PhysicsScene::Of(world());
    // Enabling again takes a new number, so the collider moves to the end of the order.
    enabling = ++scene->enablings;
    transform().AddWatcher(*this);
}

void Collider::Unfollow() {
    if (!scene) return;
    transform().RemoveWatcher(*this);
    if (queued) {
        auto& changed = scene->changed;
        // The queued mark guarantees that find succeeds; erasing the end iterator would be
        // undefined.
        changed.erase(std::find(changed.begin(), changed.end(), this));
        queued = false;
    }
    scene = nullptr;
}

void Collider::SyncChanged(PhysicsScene& scene) {
    std::vector<Collider*>& changed = scene.changed;
    if (changed.empty()) return;
    // The order in which colliders are moved shapes the broad phase, and so
    // the order queries meet them in: keep it the enabling order.
    if (changed.size() > 1)
        std::sort(changed.begin(), changed.end(), [](const Collider* a, const Collider* b) { return a->enabling < b->enabling; });
    for (Collider* c : changed) {
        c->queued = false;
        // A Sync must not mark colliders as changed, since that could append to the list while
        // this loop walks it.
        c->Sync(scene.world);
    }
    changed.clear();
}

void Collider::OnEnable() {
    ColliderDef def;
    def.shape = WorldShape();
    syncedShape = def.shape;
    def.layer = static_cast<uint32_t>(gameObject().layer());
    def.isTrigger = trigger;
    def.userData = UserData();
    colliderId = PhysicsScene::Of(world()).world.AddCollider(def);
    // From here on the synced values describe what physics was given; without them the first sync
    // would send it all again.
    syncedVersion = transform().version();
    syncedParams = ShapeParams();
    syncedCenter = offset;
    syncedTrigger = trigger;
    syncedLayer = gameObject().layer();
    Follow();
}

void Collider::OnDisable() {
    // Comes first, so that no later sync meets a collider whose copy is gone.
    Unfollow();
    if (!colliderId.IsNull() && PhysicsScene::Of(world()).world.IsValid(colliderId)) PhysicsScene::Of(world()).world.RemoveCollider(colliderId);
    colliderId = {};
}

Aabb Collider::bounds() const { return WorldShape().Bounds(); }

void Collider::Sync(PhysicsWorld& pw) {
    if (colliderId.IsNull()) return;
    const GameObject& o = gameObject();
    const uint32_t version = o.transform().version();
    // These cheap comparisons decide whether the world shape is worked out at all.
    if (version != syncedVersion || ShapeParams() != syncedParams || offset != syncedCenter) {
        syncedVersion = version;
        syncedParams = ShapeParams();
        syncedCenter = offset;
        // A transform change that leaves the shape where it was (a sphere
        // turning about its centre) is nothing for physics to redo.
        const PhysicsShape shape = WorldShape();
        if (!SameShape(shape, syncedShape)) {
            syncedShape = shape;
            pw.SetShape(colliderId, shape);
        }
    }
    // Trigger and layer are compared apart from the shape, so changing one of them does not send
    // the shape again.
    if (trigger != syncedTrigger) {
        syncedTrigger = trigger;
        pw.SetTrigger(colliderId, trigger);
    }
    if (o.layer() != syncedLayer) {
        syncedLayer = o.layer();
        pw.SetLayer(colliderId, static_cast<uint32_t>(syncedLayer));
    }
}

void BoxCollider::SetSize(const Vec3& value) {
    boxSize = value;
    MarkChanged();
}

void SphereCollider::SetRadius(float value) {
    sphereRadius = value;
    MarkChanged();
}

void CapsuleCollider::SetRadius(float value) {
    capsuleRadius = value;
    MarkChanged();
}

void CapsuleCollider::SetHeight(float value) {
    capsuleHeight = value;
    MarkChanged();
}

void CapsuleCollider::SetDirection(int value) {
    axis = value;
    MarkChanged();
}

PhysicsShape BoxCollider::WorldShape() const {
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    // A mirrored object has negative scale, but extents must stay positive: size 2 at scale -3
    // gives a half extent of 3.
    Vec3 half = glm::abs(boxSize * scale) * 0.5f;
    return PhysicsShape::Box(t.TransformPoint(offset), half, t.rotation());
}

PhysicsShape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    // The largest axis keeps the sphere round under uneven scale: radius 0.5 at scale (1, -3, 2)
    // becomes 1.5.
    return PhysicsShape::Sphere(t.TransformPoint(offset), sphereRadius * MaxAbs(t.lossyScale()));
}

PhysicsShape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    // The axis is used as an index below, so values out of range are brought to x or z.
    const int along = std::clamp(axis, 0, 2);
    Vec3 direction(0, 0, 0);
    direction[along] = 1.0f;
    Vec3 scale = t.lossyScale();
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != along) across = std::max(across, std::fabs(scale[i]));
    // Height follows the scale along the axis, radius the larger of the other two. Height 2 and
    // radius 0.5 along y at scale (2, 3, 1) become height 6 and radius 1.
    return PhysicsShape::CapsuleAlong(t.TransformPoint(offset), t.rotation() * direction,
                                      capsuleHeight * std::fabs(scale[along]), capsuleRadius * across);
}

// Values written through these bindings go straight to the members and pass by the setters, so
// OnValidate has to queue the collider. The same holds for the other two types.
void BoxCollider::Bind(Reflect<BoxCollider>& type) {
    type.Field("isTrigger", &BoxCollider::trigger);
    type.Field("center", &BoxCollider::offset);
    type.Field("size", &BoxCollider::boxSize);
}

void SphereCollider::Bind(Reflect<SphereCollider>& type) {
    type.Field("isTrigger", &SphereCollider::trigger);
    type.Field("center", &SphereCollider::offset);
    type.Field("radius", &SphereCollider::sphereRadius);
}

void CapsuleCollider::Bind(Reflect<CapsuleCollider>& type) {
    type.Field("isTrigger", &CapsuleCollider::trigger);
    type.Field("center", &CapsuleCollider::offset);
    type.Field("radius", &CapsuleCollider::capsuleRadius);
    type.Field("height", &CapsuleCollider::capsuleHeight);
    // Stored as given; WorldShape limits it to a valid axis.
    type.Field("direction", &CapsuleCollider::axis);
}

}  // namespace droplet
