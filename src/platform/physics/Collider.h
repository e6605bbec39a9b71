#pragma once
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace droplet {

class PhysicsWorld;
struct PhysicsScene;

// A collision volume of its object, sized by the object's transform. Solid
// colliders block character moves and loose pieces; triggers raise
// OnTriggerEnter / OnTriggerExit on both objects' components instead. The
// collider follows its transform: a moved object's collider is moved before
// the next character move, query or physics step. It learns of changes as
// they happen (its transform tells it, its setters and OnValidate mark it),
// so physics only looks at the colliders that changed.
class Collider : public Component, private TransformWatcher {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger; }
    void SetTrigger(bool value);
    // Local offset of the shape.
    const Vec3& center() const { return offset; }
    void SetCenter(const Vec3& value);

    void OnEnable() override;
    void OnDisable() override;
    // A tool wrote one of its values: physics sees it at the next sync.
    void OnValidate() override { MarkChanged(); }

    // The shape in world space from the transform's current pose.
    virtual PhysicsShape WorldShape() const = 0;
    // The world's id of this collider (null while disabled).
    ColliderId id() const { return colliderId; }
    // World box of the shape.
    Aabb bounds() const;

    // Brings every changed collider of the world in line with its component
    // (in the order they were enabled), before a query, move or step.
    static void SyncChanged(PhysicsScene& scene);

    // The component behind a collider id of this world, or null.
    static Collider* FromUserData(uint64_t userData);
    uint64_t UserData() const;

protected:
    // The designer values that size the shape; a change is synced too.
    virtual Vec4 ShapeParams() const = 0;
    // Moves the world's copy (in pw, this world's physics) if the transform
    // or the shape's values changed since the last sync.
    virtual void Sync(PhysicsWorld& pw);
    // Queues the collider for the next sync (while enabled).
    void MarkChanged();
    // Starts following the transform and takes the collider's place in the
    // enabling order (the end of OnEnable).
    void Follow();
    // Stops following (the start of OnDisable).
    void Unfollow();

    ColliderId colliderId;
    uint32_t syncedVersion = 0;
    Vec4 syncedParams{0, 0, 0, 0};
    Vec3 syncedCenter{0, 0, 0};
    PhysicsShape syncedShape;  // the world shape physics was last given
    bool syncedTrigger = false;
    int syncedLayer = 0;

    // Bound by the derived types' Bind (scene names isTrigger and center).
    bool trigger = false;
    Vec3 offset{0, 0, 0};

private:
    void TransformChanged() override { MarkChanged(); }

    PhysicsScene* scene = nullptr;  // while enabled
    uint64_t enabling = 0;          // PhysicsScene::enablings when enabled
    bool queued = false;            // in scene->changed
};

// An oriented box; size in local units (scaled by the transform).
class BoxCollider : public Collider {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<BoxCollider>& type);

    const Vec3& size() const { return boxSize; }
    void SetSize(const Vec3& value);
    PhysicsShape WorldShape() const override;

protected:
    Vec4 ShapeParams() const override { return Vec4(boxSize, 0.0f); }

private:
    Vec3 boxSize{1, 1, 1};
};

// A sphere; radius scaled by the largest axis of the transform's scale.
class SphereCollider : public Collider {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SphereCollider>& type);

    float radius() const { return sphereRadius; }
    void SetRadius(float value);
    PhysicsShape WorldShape() const override;

protected:
    Vec4 ShapeParams() const override { return Vec4(sphereRadius, 0, 0, 0); }

private:
    float sphereRadius = 0.5f;
};

// A capsule along a local axis (0 x, 1 y, 2 z); height end to end.
class CapsuleCollider : public Collider {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CapsuleCollider>& type);

    float radius() const { return capsuleRadius; }
    void SetRadius(float value);
    float height() const { return capsuleHeight; }
    void SetHeight(float value);
    int direction() const { return axis; }
    void SetDirection(int value);
    PhysicsShape WorldShape() const override;

protected:
    Vec4 ShapeParams() const override { return Vec4(capsuleRadius, capsuleHeight, static_cast<float>(axis), 0); }

private:
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;
    int axis = 1;
};

}  // namespace droplet
