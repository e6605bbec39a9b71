#pragma once
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scene/Component.h"

namespace droplet {

class PhysicsWorld;

// A collision volume of its object, sized by the object's transform. Solid
// colliders block character moves and loose pieces; triggers raise
// OnTriggerEnter / OnTriggerExit on both objects' components instead. The
// collider follows its transform: a moved object's collider is moved before
// the next character move or physics step.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0, 0, 0};  // local offset of the shape

    void OnEnable() override;
    void OnDisable() override;

    // The shape in world space from the transform's current pose.
    virtual PhysicsShape WorldShape() const = 0;
    // The world's id of this collider (null while disabled).
    ColliderId id() const { return colliderId; }
    // World box of the shape.
    Aabb bounds() const;

    // Moves the world's copy (in pw, this world's physics) if the transform
    // or the shape's values changed since the last sync.
    virtual void Sync(PhysicsWorld& pw);

    // The component behind a collider id of this world, or null.
    static Collider* FromUserData(uint64_t userData);
    uint64_t UserData() const;

protected:
    // The designer values that size the shape; a change is synced too.
    virtual Vec4 ShapeParams() const = 0;
    // Whether nothing the world's copy depends on changed since the last
    // sync (params: ShapeParams()). The shapes' Sync checks this first, so
    // that an unchanged collider, the most of them, costs one call a sweep.
    bool InSync(const Vec4& params) const;

    ColliderId colliderId;
    uint32_t syncedVersion = 0;
    Vec4 syncedParams{0, 0, 0, 0};
    Vec3 syncedCenter{0, 0, 0};
    PhysicsShape syncedShape;  // the world shape physics was last given
    bool syncedTrigger = false;
    int syncedLayer = 0;
};

// An oriented box; size in local units (scaled by the transform).
class BoxCollider : public Collider {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<BoxCollider>& type);

    Vec3 size{1, 1, 1};
    PhysicsShape WorldShape() const override;
    void Sync(PhysicsWorld& pw) override;

protected:
    Vec4 ShapeParams() const override { return Vec4(size, 0.0f); }
};

// A sphere; radius scaled by the largest axis of the transform's scale.
class SphereCollider : public Collider {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<SphereCollider>& type);

    float radius = 0.5f;
    PhysicsShape WorldShape() const override;
    void Sync(PhysicsWorld& pw) override;

protected:
    Vec4 ShapeParams() const override { return Vec4(radius, 0, 0, 0); }
};

// A capsule along a local axis (0 x, 1 y, 2 z); height end to end.
class CapsuleCollider : public Collider {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CapsuleCollider>& type);

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    PhysicsShape WorldShape() const override;
    void Sync(PhysicsWorld& pw) override;

protected:
    Vec4 ShapeParams() const override { return Vec4(radius, height, static_cast<float>(direction), 0); }
};

}  // namespace droplet
