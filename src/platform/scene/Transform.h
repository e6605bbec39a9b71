#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace droplet {

class GameObject;

// Told each time the transform it watches changes version (it or an ancestor
// moved) and when its object's layer changes. A watcher watches at most one
// transform, and stops watching (Transform::RemoveWatcher) before it goes.
class TransformWatcher {
public:
    virtual void TransformChanged() = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* nextWatcher = nullptr;
};

// Position, rotation and scale of a game object, relative to its parent.
// The world is left-handed: x right, y up, z forward. Euler angles are in
// degrees and apply about z, then x, then y. World values are cached and
// recomputed when the transform or one of its ancestors changes.
class Transform {
public:
    explicit Transform(GameObject* object) : owner(object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }

    // Local values, relative to the parent.
    const Vec3& localPosition() const { return localPos; }
    const Quat& localRotation() const { return localRot; }
    const Vec3& localScale() const { return localScl; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);
    // Sets the local position, rotation and scale at once, exactly as given:
    // the rotation is one this or another transform already holds, so it is
    // not normalised again.
    void SetLocalPose(const Vec3& p, const Quat& q, const Vec3& s);
    Vec3 localEulerAngles() const { return EulerFromQuat(localRot); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    // Product of the scales up the hierarchy (exact without rotated parents).
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    const Mat4& localToWorld() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

    // Axes of the object in world space.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    // Turns the object to look along a world direction, with world up.
    void SetForward(const Vec3& direction);
    void LookAt(const Vec3& worldPoint) { SetForward(worldPoint - position()); }

    void Translate(const Vec3& delta) { SetPosition(position() + delta); }
    // Turns by degrees about an axis in the object's own frame.
    void Rotate(const Vec3& axis, float degrees);
    // Turns by Euler angles in the object's own frame.
    void Rotate(const Vec3& eulerDegrees);

    // Hierarchy. With keepWorld the world pose is kept, else the local one.
    Transform* parent() const { return parentTf; }
    void SetParent(Transform* newParent, bool keepWorld = true);
    const std::vector<Transform*>& children() const { return childList; }
    int childCount() const { return static_cast<int>(childList.size()); }
    Transform* GetChild(int index) const;
    // Child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    void SetAsLastSibling();
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform* ancestor) const;

    // Changes whenever this transform or an ancestor moves; cheap to compare.
    uint32_t version() const { return changeCount; }

    // Starts or stops telling a watcher of this transform's changes. A
    // watcher that is not watching it is not removed.
    void AddWatcher(TransformWatcher& watcher);
    void RemoveWatcher(TransformWatcher& watcher);
    // Tells the watchers (the object's layer changed).
    void TellWatchers() const;

    static Quat QuatFromEuler(const Vec3& degrees);
    static Vec3 EulerFromQuat(const Quat& q);

private:
    friend class GameObject;
    friend class Scene;
    friend class World;
    void MarkDirty();
    void MarkChildrenDirty();
    void DetachFromParent();
    // The inverse of localToWorld(), made once for each matrix.
    const Mat4& worldToLocal() const;

    GameObject* owner;
    Transform* parentTf = nullptr;
    std::vector<Transform*> childList;
    TransformWatcher* watchers = nullptr;
    Vec3 localPos{0, 0, 0};
    Quat localRot{1, 0, 0, 0};
    Vec3 localScl{1, 1, 1};
    mutable Mat4 world{1.0f};
    mutable Quat worldRot{1, 0, 0, 0};  // rotation(), kept with world
    mutable bool dirty = true;          // world and worldRot are stale
    mutable Mat4 inverse{1.0f};         // of world, unless inverseStale
    mutable bool inverseStale = true;
    uint32_t changeCount = 0;
};

}  // namespace droplet
