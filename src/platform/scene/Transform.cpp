/*
 * Keeps the pose and the parent links of game objects and works out world values lazily. The pose
 * setters store local values and end in MarkDirty, which raises the version, tells the watchers
 * and passes the mark down to the children. The next call that needs the matrix goes through
 * localToWorld, which cleans the ancestors first and then this transform. World setters convert
 * their value into the parent's frame and hand it to the local setters. MarkDirty stops at a
 * transform that is already dirty, so a clean child must never hang under a dirty parent.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/scene/GameObject.h"

namespace droplet {

namespace {
constexpr float DEG = 0.017453292519943295f;

// Builds translation * rotation * scale in place: each axis column of the rotation is stretched by
// its own scale, and the position becomes the last column.
void ComposeInto(Mat4& m, const Vec3& p, const Quat& q, const Vec3& s) {
    Mat4 r = glm::mat4_cast(q);
    m[0] = r[0] * s.x;
    m[1] = r[1] * s.y;
    m[2] = r[2] * s.z;
    m[3] = Vec4(p, 1.0f);
}
}  // namespace

void Transform::MarkDirty() {
    ++changeCount;
    if (watchers) [[unlikely]]
        TellWatchers();
    if (dirty) return;  // children of a dirty transform are dirty already
    dirty = true;
    if (!childList.empty()) MarkChildrenDirty();
}

// Out of MarkDirty, so that a transform without children or watchers costs
// a few instructions where MarkDirty is inlined.
[[gnu::noinline]] void Transform::MarkChildrenDirty() {
    for (Transform* c : childList) c->MarkDirty();
}

void Transform::AddWatcher(TransformWatcher& watcher) {
    watcher.nextWatcher = watchers;
    watchers = &watcher;
}

void Transform::RemoveWatcher(TransformWatcher& watcher) {
    // Walks the links rather than the nodes, so the head of the list and a later entry are
    // unlinked the same way.
    for (TransformWatcher** link = &watchers; *link; link = &(*link)->nextWatcher) {
        if (*link != &watcher) continue;
        *link = watcher.nextWatcher;
        watcher.nextWatcher = nullptr;
        return;
    }
}

// Kept out of MarkDirty, which runs for every moved transform and most have
// no watchers.
[[gnu::noinline]] void Transform::TellWatchers() const {
    for (TransformWatcher* w = watchers; w; w = w->nextWatcher) w->TransformChanged();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPos = p;
    dirty = false;  // force propagation even if this one was dirty
    MarkDirty();
}

void Transform::SetLocalRotation(const Quat& q) {
    localRot = glm::normalize(q);
    dirty = false;
    MarkDirty();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScl = s;
    dirty = false;
    MarkDirty();
}

void Transform::SetLocalPose(const Vec3& p, const Quat& q, const Vec3& s) {
    localPos = p;
    localRot = q;
    localScl = s;
    dirty = false;
    MarkDirty();
}

const Mat4& Transform::localToWorld() const {
    if (dirty) {
        ComposeInto(world, localPos, localRot, localScl);
        if (parentTf) {
            // This call cleans the whole chain above, so rotation() on the next line need not walk
            // it again. A root skips worldRot, as rotation() answers with localRot there.
            world = parentTf->localToWorld() * world;
            worldRot = parentTf->rotation() * localRot;
        }
        dirty = false;
        inverseStale = true;
    }
    return world;
}

const Mat4& Transform::worldToLocal() const {
    const Mat4& m = localToWorld();
    if (inverseStale) {
        inverse = glm::inverse(m);
        inverseStale = false;
    }
    return inverse;
}

Vec3 Transform::position() const {
    if (!parentTf) return localPos;
    return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
    if (!parentTf) return localRot;
    // Clean, the product below was kept when the matrix was made.
    if (!dirty) return worldRot;
    return parentTf->rotation() * localRot;
}

Vec3 Transform::lossyScale() const {
    if (!parentTf) return localScl;
    return parentTf->lossyScale() * localScl;
}

void Transform::SetPosition(const Vec3& p) {
    if (!parentTf) return SetLocalPosition(p);
    SetLocalPosition(parentTf->InverseTransformPoint(p));
}

void Transform::SetRotation(const Quat& q) {
    if (!parentTf) return SetLocalRotation(q);
    SetLocalRotation(glm::inverse(parentTf->rotation()) * q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocal() * Vec4(p, 1.0f));
}

void Transform::SetForward(const Vec3& direction) {
    float len = glm::length(direction);
    // Written as a negated test so that a NaN length returns here as well as a near-zero one.
    if (!(len > 1e-6f)) return;
    Vec3 f = direction / len;
    Vec3 up(0, 1, 0);
    // Looking almost straight up or down, world up is parallel to the view and gives no side axis,
    // so z stands in: for f = (0, 1, 0) up becomes (0, 0, -1).
    if (std::fabs(glm::dot(f, up)) > 0.9999f) up = Vec3(0, 0, f.y > 0 ? -1.0f : 1.0f);
    SetRotation(glm::quatLookAtLH(f, up));
}

void Transform::Rotate(const Vec3& axis, float degrees) {
    float len = glm::length(axis);
    if (!(len > 1e-6f)) return;
    SetLocalRotation(localRot * glm::angleAxis(degrees * DEG, axis / len));
}

void Transform::Rotate(const Vec3& eulerDegrees) { SetLocalRotation(localRot * QuatFromEuler(eulerDegrees)); }

Quat Transform::QuatFromEuler(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * DEG, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * DEG, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * DEG, Vec3(0, 0, 1));
    return qy * qx * qz;  // z first, then x, then y
}

Vec3 Transform::EulerFromQuat(const Quat& q) {
    // Inverse of QuatFromEuler (R = Ry * Rx * Rz), angles in [0, 360).
    Mat4 m = glm::mat4_cast(q);
    // m[col][row]
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same axis and cannot be told apart.
        // The whole turn goes to y, and z is set to 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float r) {
        float deg = r / DEG;
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle plus 360 can round to 360 exactly, which has to come back as 0;
        // -90 simply becomes 270.
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

void Transform::DetachFromParent() {
    if (!parentTf) return;
    auto& siblings = parentTf->childList;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parentTf = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parentTf) return;
    DROPLET_ASSERT(!newParent || !newParent->IsChildOf(this), "parenting an object under its own descendant");
    // The world pose is read before the links change, as it depends on the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    DetachFromParent();
    parentTf = newParent;
    if (newParent) newParent->childList.push_back(this);
    dirty = false;
    MarkDirty();
    if (keepWorld) {
        if (parentTf) {
            Vec3 ps = parentTf->lossyScale();
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
            // Divides the parent's scale out: a world scale of 6 under a parent of 2 gives 3. On
            // an axis where the parent's scale is 0 the world value is kept as it is.
            localScl = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        } else {
            localScl = ws;
        }
        SetRotation(wr);
        SetPosition(wp);
    }
    owner->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return childList[index];
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        // The first child with a matching name is followed and its siblings are not tried later:
        // "a/b" fails when the first "a" has no "b", even if a second "a" has one.
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : current->childList)
            if (c->owner->name == part) {
                next = c;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current == this ? nullptr : current);
}

void Transform::SetAsLastSibling() {
    if (!parentTf) return;
    auto& siblings = parentTf->childList;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    siblings.push_back(this);
}

int Transform::GetSiblingIndex() const {
    if (!parentTf) return 0;
    const auto& siblings = parentTf->childList;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as its own child; the assertion in SetParent
    // relies on that to refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->parentTf)
        if (t == ancestor) return true;
    return false;
}

}  // namespace droplet
