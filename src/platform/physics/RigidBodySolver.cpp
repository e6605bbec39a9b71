/*
 * Moves loose bodies forward in time and keeps them out of solid colliders. Step cuts the frame
 * into substeps; in each one it updates a body's velocity, gathers contacts from its current pose,
 * solves them by changing the velocity, and only then moves the body. The contacts vector is
 * scratch shared by gathering and solving, so Solve must follow GatherContacts for the same body.
 * Bodies ignore each other, so one body can finish all its substeps before the next starts.
 */
#include "platform/physics/RigidBodySolver.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/LayerCollisionTable.h"

namespace droplet {

namespace {

constexpr int ITERATIONS = 8;
constexpr size_t MAX_CONTACTS = 32;
constexpr float SPECULATIVE_DISTANCE = 0.02f;  // metres
constexpr float LINEAR_SLOP = 0.005f;          // overlap left alone, metres
// Share of the overlap beyond the slop removed per substep: 0.015 m of overlap at h = 0.02 gives
// 0.2 * 0.01 / 0.02 = 0.1 m/s.
constexpr float BAUMGARTE = 0.2f;
constexpr float MAX_PUSH_SPEED = 2.0f;           // m/s used to push out of overlaps
constexpr float RESTITUTION_THRESHOLD = 1.0f;  // m/s; slower impacts do not bounce
// Rolling resistance of spheres: the angular impulse that resists rolling is
// at most this times the normal impulse times the radius.
constexpr float ROLLING_RESISTANCE = 0.08f;

// Builds two unit vectors at right angles to the unit normal n. The branch keeps the larger
// components of n, so the vector being normalized is never near zero length.
void Tangents(glm::vec3 n, glm::vec3& t1, glm::vec3& t2) {
    t1 = std::abs(n.x) > 0.57f ? glm::vec3(n.y, -n.x, 0.0f) : glm::vec3(0.0f, n.z, -n.y);
    t1 = glm::normalize(t1);
    t2 = glm::cross(n, t1);
}

}  // namespace

PhysicsShape BodyState::Shape() const {
    if (type == ShapeType::Sphere) {
        PhysicsShape s = PhysicsShape::Sphere(position, radius);
        // A sphere's rotation does not change its contacts, but it is kept so the collider's shape
        // carries the body's orientation.
        s.rotation = rotation;
        return s;
    }
    return PhysicsShape::Box(position, halfExtents, rotation);
}

void RigidBodySolver::AddContact(glm::vec3 point, glm::vec3 normal, float separation, float margin) {
    // Past the cap, further contacts are dropped in the order the query found them, not by depth.
    if (separation >= margin || contacts.size() >= MAX_CONTACTS) return;
    // Zeroing matters: Solve adds to the impulses in place and expects them to start at nothing.
    Contact c{};
    c.point = point;
    c.normal = normal;
    c.separation = separation;
    contacts.push_back(c);
}

void RigidBodySolver::GatherContacts(const BodyState& body, const ColliderSet& colliders, float margin) {
    contacts.clear();
    const ColliderEntry& self = colliders[body.collider];
    const ShapeCore core = ShapeCore::FromShape(body.Shape());
    const Aabb reach = core.Bounds().Expanded(margin);
    colliders.Query(reach, [&](uint32_t index, const ColliderEntry& c) {
        if (index == body.collider || c.isTrigger || c.owner == ColliderOwner::Body ||
            LayerCollisionTable::Ignores(c.layer, self.layer) || !c.bounds.Overlaps(reach))
            return true;
        if (core.kind == ShapeCore::Kind::Point) {
            geometry::CoreDistance d = geometry::Distance(core, c.core);
            // The contact point is on the sphere's surface, facing the collider. A sphere of
            // radius 0.5 with its centre 0.52 above a box face has a separation of 0.02.
            AddContact(core.a - d.normal * core.radius, d.normal, d.distance - core.radius - c.core.radius, margin);
        } else if (c.core.kind == ShapeCore::Kind::Box) {
            // Box on box: each corner of one inside or near the other.
            glm::vec3 corners[8];
            core.Corners(corners);
            for (glm::vec3 corner : corners) {
                geometry::CoreDistance d = geometry::Distance(ShapeCore::Point(corner, 0.0f), c.core);
                AddContact(corner, d.normal, d.distance, margin);
            }
            // The reverse test catches a small collider's corner under the middle of a body's
            // face, where no corner of the body is near.
            c.core.Corners(corners);
            for (glm::vec3 corner : corners) {
                if (!reach.Overlaps(Aabb{corner, corner})) continue;
                geometry::CoreDistance d = geometry::Distance(ShapeCore::Point(corner, 0.0f), core);
                // The body is now the second argument, so the normal is flipped to keep pointing
                // from collider to body.
                AddContact(corner, -d.normal, d.distance, margin);
            }
        } else {
            // A sphere or capsule collider against the box body.
            geometry::CoreDistance d = geometry::Distance(c.core, core);
            AddContact(d.onB, -d.normal, d.distance - c.core.radius, margin);
        }
        return true;
    });
}

void RigidBodySolver::Solve(BodyState& body, float h) {
    const glm::mat3 r = glm::mat3_cast(body.rotation);
    // Turns the body-axis inverse inertia into world axes, because arms and impulses are in world
    // space.
    const glm::mat3 invInertia = r * glm::mat3(glm::vec3(body.invInertia.x, 0, 0), glm::vec3(0, body.invInertia.y, 0),
                                               glm::vec3(0, 0, body.invInertia.z)) *
                                 glm::transpose(r);
    glm::vec3& v = body.velocity;
    glm::vec3& w = body.angularVelocity;
    // Effective mass felt at the arm along dir: how much impulse changes the speed there by 1 m/s.
    // Through the centre the cross product is zero and a 2 kg body gives 2.
    auto massAlong = [&](glm::vec3 arm, glm::vec3 dir) {
        glm::vec3 rn = glm::cross(arm, dir);
        float k = body.invMass + glm::dot(rn, invInertia * rn);
        return k > 0.0f ? 1.0f / k : 0.0f;
    };
    auto apply = [&](glm::vec3 arm, glm::vec3 impulse) {
        v += impulse * body.invMass;
        w += invInertia * glm::cross(arm, impulse);
    };

    // Targets are set for every contact before any impulse is applied, so each bounce uses the
    // incoming speed.
    for (Contact& c : contacts) {
        c.arm = c.point - body.position;
        Tangents(c.normal, c.tangent[0], c.tangent[1]);
        c.normalMass = massAlong(c.arm, c.normal);
        c.tangentMass[0] = massAlong(c.arm, c.tangent[0]);
        c.tangentMass[1] = massAlong(c.arm, c.tangent[1]);
        const float approach = glm::dot(v + glm::cross(w, c.arm), c.normal);
        if (c.separation > 0.0f) {
            // A gap of 0.01 m at h = 0.02 allows 0.5 m/s of approach; a target of zero would stop
            // the body short of the surface.
            c.target = -c.separation / h;  // may close the gap, not more
        } else {
            c.target = std::min(BAUMGARTE * std::max(0.0f, -c.separation - LINEAR_SLOP) / h, MAX_PUSH_SPEED);
        }
        // Bounce only when the body would reach the surface in this substep. At 3 m/s and h = 0.02
        // it covers 0.06 m, so a 0.04 m gap counts, and restitution 0.2 asks for 0.6 m/s outwards.
        if (approach < -RESTITUTION_THRESHOLD && -approach * h >= c.separation)
            c.target = std::max(c.target, -body.restitution * approach);
    }

    for (int i = 0; i < ITERATIONS; ++i) {
        for (Contact& c : contacts) {
            glm::vec3 rel = v + glm::cross(w, c.arm);
            for (int k = 0; k < 2; ++k) {
                // Friction is bounded by the normal impulse gathered so far, so it does nothing in
                // the first pass. The normal is solved after it, giving non-penetration the last
                // word.
                float limit = body.friction * c.normalImpulse;
                float lambda = -glm::dot(rel, c.tangent[k]) * c.tangentMass[k];
                // The running total is clamped, not the increment, so a later pass can take back
                // part of an earlier impulse.
                float total = glm::clamp(c.tangentImpulse[k] + lambda, -limit, limit);
                lambda = total - c.tangentImpulse[k];
                c.tangentImpulse[k] = total;
                apply(c.arm, c.tangent[k] * lambda);
                rel = v + glm::cross(w, c.arm);
            }
            float vn = glm::dot(rel, c.normal);
            float lambda = (c.target - vn) * c.normalMass;
            // A contact may push but not pull, so its total stays at or above zero.
            float total = std::max(c.normalImpulse + lambda, 0.0f);
            lambda = total - c.normalImpulse;
            c.normalImpulse = total;
            apply(c.arm, c.normal * lambda);
        }
    }

    // Without this a ball on flat ground would roll for ever.
    if (body.type == ShapeType::Sphere) {
        float pressed = 0.0f;
        for (const Contact& c : contacts) pressed += c.normalImpulse;
        const float inertia = 1.0f / body.invInertia.x;
        const float spin = glm::length(w) * inertia;
        const float limit = ROLLING_RESISTANCE * pressed * body.radius;
        // Scales the spin down without reversing it: an angular momentum of 0.1 against a limit of
        // 0.025 leaves three quarters of w.
        if (spin > 0.0f) w *= 1.0f - std::min(1.0f, limit / spin);
    }
}

void RigidBodySolver::Step(SlotArray<BodyState>& bodies, ColliderSet& colliders, glm::vec3 gravity, float dt) {
    // The small subtraction stops rounding from adding a substep when dt is a multiple of
    // MAX_SUBSTEP. A dt of 0.05 gives three substeps.
    const int substeps = std::max(1, static_cast<int>(std::ceil(dt / MAX_SUBSTEP - 1e-4f)));
    const float h = dt / static_cast<float>(substeps);
    for (uint32_t index = 0; index < bodies.SlotCount(); ++index) {
        if (!bodies.IsAlive(index) || !bodies[index].awake) continue;
        BodyState& body = bodies[index];
        for (int step = 0; step < substeps && body.awake; ++step) {
            body.velocity += gravity * h;
            // Dividing by 1 + h * damping keeps the factor between 0 and 1 for any damping not
            // below zero, so damping cannot reverse the motion.
            body.velocity *= 1.0f / (1.0f + h * body.linearDamping);
            body.angularVelocity *= 1.0f / (1.0f + h * body.angularDamping);

            // Upper bound on the speed of any point of the body. At 5 m/s without spin and h =
            // 0.02 the margin is 0.02 + 0.1 = 0.12 m, so a surface within this substep's travel is
            // found before the body reaches it.
            const float sweep = glm::length(body.velocity) + glm::length(body.angularVelocity) * body.BoundingRadius();
            GatherContacts(body, colliders, SPECULATIVE_DISTANCE + sweep * h);
            if (!contacts.empty()) Solve(body, h);

            body.position += body.velocity * h;
            const glm::vec3& w = body.angularVelocity;
            glm::quat spin(0.0f, w.x, w.y, w.z);
            // Adds half of spin * rotation * h, the quaternion's rate of change; normalizing is
            // needed because the sum is no longer of unit length.
            body.rotation = glm::normalize(body.rotation + spin * body.rotation * (0.5f * h));

            const bool slow = glm::dot(body.velocity, body.velocity) < SLEEP_LINEAR_SPEED * SLEEP_LINEAR_SPEED &&
                              glm::dot(w, w) < SLEEP_ANGULAR_SPEED * SLEEP_ANGULAR_SPEED;
            // One faster substep restarts the count, so a body pausing briefly at the top of its
            // flight does not fall asleep there.
            body.stillTime = slow ? body.stillTime + h : 0.0f;
            if (body.stillTime >= TIME_TO_SLEEP) {
                body.awake = false;
                body.velocity = glm::vec3(0.0f);
                body.angularVelocity = glm::vec3(0.0f);
            }
        }
        // The collider is moved once, after all substeps. Gathering works from the body's own pose
        // and skips its collider, so the old place does no harm meanwhile.
        colliders.SetShape(body.collider, body.Shape());
    }
}

}  // namespace droplet
