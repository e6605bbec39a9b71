/*
 * Moves a capsule through solid colliders by building candidate routes and keeping the better one.
 * Move gathers nearby colliders, pushes the capsule out of overlaps and lets Slide sweep and
 * deflect the displacement; if that is blocked sideways on the ground, Step tries another way.
 * Both record contacts and waypoints in a Path, from which position, flags, hits and triggers
 * follow. The helpers read the collider set and controller through pointers that Move sets at its
 * start and clears at its end, so they work only within a Move, and one mover cannot run two moves
 * at once.
 */
#include "platform/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/LayerCollisionTable.h"

namespace droplet {

namespace {

// Also the size of Slide's plane array: a pass adds at most one plane, so the array cannot
// overflow.
constexpr int MAX_SLIDES = 5;         // sweeps per slide
constexpr int MAX_DEPENETRATION = 4;  // push-outs before a move
constexpr float MIN_MOVE = 1e-5f;     // metres; shorter remainders are dropped
// Metres added to the step's rise and allowed again on landing: a stepOffset of 0.3 lifts the
// capsule by up to 0.31.
constexpr float STEP_CLEARANCE = 0.01f;
// Metres round a move's path within which its colliders are gathered once.
constexpr float NEAR_MARGIN = 0.1f;
// Normals with |y| below this count as side contacts.
constexpr float SIDE_NORMAL_Y = 0.05f;

glm::vec3 Horizontal(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

// The normal with its vertical part removed, or zero when it points straight up or down.
glm::vec3 FlatNormal(glm::vec3 n) {
    glm::vec3 h = Horizontal(n);
    float len = glm::length(h);
    return len > 1e-4f ? h / len : glm::vec3(0.0f);
}

// Takes away only the part of v that runs against the unit normal n. With n (0, 1, 0), v (1, -1,
// 0) becomes (1, 0, 0), while (1, 1, 0) already leaves the surface and stays as it is.
glm::vec3 RemoveInto(glm::vec3 v, glm::vec3 n) { return v - std::min(0.0f, glm::dot(v, n)) * n; }

// Independent of the slope limit: a normal with y 0.5 is too steep to walk on at 45 degrees, yet
// counts as below and so makes the controller grounded.
CollisionFlags Classify(glm::vec3 normal) {
    if (normal.y > SIDE_NORMAL_Y) return COLLIDED_BELOW;
    if (normal.y < -SIDE_NORMAL_Y) return COLLIDED_ABOVE;
    return COLLIDED_SIDES;
}

}  // namespace

ShapeCore ControllerState::CapsuleAt(glm::vec3 at) const {
    glm::vec3 c = at + centre;
    // Half the core segment, without the round ends: height 2 and radius 0.5 give 0.5. A height
    // under two radii would turn the segment over, so it shrinks to a point and the capsule
    // becomes a sphere.
    float half = std::max(0.0f, height * 0.5f - radius);
    return ShapeCore::Segment(c - glm::vec3(0.0f, half, 0.0f), c + glm::vec3(0.0f, half, 0.0f), radius);
}

PhysicsShape ControllerState::ShapeAt(glm::vec3 at) const {
    ShapeCore core = CapsuleAt(at);
    return PhysicsShape::Capsule(core.a, core.b, radius);
}

void CharacterMover::Path::Reset(glm::vec3 start) {
    contacts.clear();
    waypoints.clear();
    // The start is put in at once, so End() is valid even for a route that goes nowhere.
    waypoints.push_back(start);
    blockedBySide = false;
    touchedGround = false;
}

void CharacterMover::GatherNear(const Aabb& box) {
    near.clear();
    nearBox = box;
    colliders->Query(box, [&](uint32_t index, const ColliderEntry& c) {
        // Indices are kept for the whole move, so the collider set must not change until it ends.
        near.push_back({index, colliders->Tree().GetFatAabb(c.proxy)});
        return true;
    });
}

template <typename Callback>
void CharacterMover::QueryNear(const Aabb& box, Callback&& callback) const {
    // A box that reaches outside the gathered one could touch colliders that were not gathered.
    if (!nearBox.Contains(box)) {
        colliders->Query(box, callback);
        return;
    }
    for (const Near& n : near)
        if (n.fat.Overlaps(box) && !callback(n.index, (*colliders)[n.index])) return;
}

bool CharacterMover::IsObstacle(uint32_t index, const ColliderEntry& c) const {
    // Without the first test the capsule would collide with its own collider in the set.
    return index != state->collider && !c.isTrigger && !LayerCollisionTable::Ignores(c.layer, state->layer);
}

bool CharacterMover::SweepNearest(glm::vec3 from, glm::vec3 displacement, geometry::SweepHit& best,
                                  uint32_t& collider) const {
    const ShapeCore capsule = state->CapsuleAt(from);
    // The skin is part of the reach, so a hit is reported while a gap is still left. With radius
    // 0.5 and skin 0.08, a sphere of radius 1 stops the capsule when the cores are 1.58 apart.
    const float reach = state->radius + state->skinWidth;
    const Aabb start = capsule.Bounds();
    const Aabb swept = start.Union(start.Translated(displacement)).Expanded(state->skinWidth + 0.01f);
    bool found = false;
    // Above any fraction of a real hit, so the first one found is taken. On a tie the earlier
    // collider stays, which makes the result depend on the query order.
    best.fraction = 2.0f;
    QueryNear(swept, [&](uint32_t index, const ColliderEntry& c) {
        if (!IsObstacle(index, c) || !c.bounds.Overlaps(swept)) return true;
        geometry::SweepHit hit;
        if (geometry::Sweep(capsule, displacement, c.core, reach + c.core.radius, hit) && hit.fraction < best.fraction) {
            best = hit;
            collider = index;
            found = true;
        }
        return true;
    });
    return found;
}

glm::vec3 CharacterMover::Depenetrate(glm::vec3 position) const {
    // Each pass leaves only the deepest overlap and then measures afresh, since one push can end
    // other overlaps or cause new ones. After the last pass some overlap may remain.
    for (int i = 0; i < MAX_DEPENETRATION; ++i) {
        const ShapeCore capsule = state->CapsuleAt(position);
        const Aabb bounds = capsule.Bounds();
        // Overlaps up to this depth are ignored, so mere touching does not shift the capsule.
        float deepest = 1e-4f;
        glm::vec3 push(0.0f);
        QueryNear(bounds, [&](uint32_t index, const ColliderEntry& c) {
            if (!IsObstacle(index, c) || !c.bounds.Overlaps(bounds)) return true;
            geometry::CoreDistance d = geometry::Distance(capsule, c.core);
            float depth = state->radius + c.core.radius - d.distance;
            if (depth > deepest) {
                deepest = depth;
                // Half a skin beyond the surface: an overlap of 0.2 with skin 0.08 pushes by 0.24.
                push = d.normal * (depth + 0.5f * state->skinWidth);
            }
            return true;
        });
        if (push == glm::vec3(0.0f)) break;
        position += push;
    }
    return position;
}

void CharacterMover::AddContact(Path& path, uint32_t collider, const geometry::SweepHit& hit,
                                glm::vec3 displacement) const {
    float length = glm::length(displacement);
    path.contacts.push_back({collider, hit, length > 0.0f ? displacement / length : glm::vec3(0.0f), length});
    // Steep ground sets both marks. At a limit of 0.7071, a normal with y 0.5 is ground and a
    // block, y 0 is only a block, and y -0.5, a ceiling, is neither.
    const bool walkable = hit.normal.y >= state->minGroundUp;
    if (walkable || Classify(hit.normal) == COLLIDED_BELOW) path.touchedGround = true;
    if (!walkable && hit.normal.y > -SIDE_NORMAL_Y) path.blockedBySide = true;
}

void CharacterMover::Slide(glm::vec3 start, glm::vec3 displacement, bool horizontalOnly, Path& path) const {
    glm::vec3 position = start;
    glm::vec3 remaining = horizontalOnly ? Horizontal(displacement) : displacement;
    const glm::vec3 intended = remaining;
    glm::vec3 planes[MAX_SLIDES];
    int planeCount = 0;

    for (int i = 0; i < MAX_SLIDES; ++i) {
        if (glm::length(remaining) < MIN_MOVE) break;
        geometry::SweepHit hit;
        uint32_t collider = 0;
        if (!SweepNearest(position, remaining, hit, collider)) {
            position += remaining;
            path.waypoints.push_back(position);
            break;
        }
        position += remaining * hit.fraction;
        path.waypoints.push_back(position);
        AddContact(path, collider, hit, remaining);
        // A hit at fraction 0.25 of a 1 m move leaves 0.75 m to redirect.
        remaining *= 1.0f - hit.fraction;

        // What the contact leaves of the move. Steep ground acts as a wall
        // for the horizontal part, so it cannot be walked up, while a
        // downward part still slides down it.
        const glm::vec3 n = hit.normal;
        glm::vec3 plane = n;
        glm::vec3 next;
        const glm::vec3 flat = FlatNormal(n);
        if (horizontalOnly) {
            plane = flat;
            // A floor or ceiling has no horizontal part to push back with, so the move across goes
            // on unchanged.
            next = flat == glm::vec3(0.0f) ? remaining : RemoveInto(remaining, flat);
        } else if (n.y >= state->minGroundUp || n.y <= 0.0f || flat == glm::vec3(0.0f)) {
            // The full normal turns a level move uphill on walkable ground: (1, 0, 0) against
            // (-0.5, 0.866, 0) becomes about (0.75, 0.433, 0).
            next = RemoveInto(remaining, n);
        } else {
            plane = flat;
            // For example, (1, -1, 0) against a 60 degree slope with normal (-0.866, 0.5, 0): the
            // wall takes the whole horizontal part, and the fall turns into about (-0.433, -0.75,
            // 0), down the slope.
            next = RemoveInto(Horizontal(remaining), flat) + RemoveInto(glm::vec3(0.0f, remaining.y, 0.0f), n);
        }

        // Caught between this plane and an earlier one: follow their crease.
        for (int p = 0; p < planeCount; ++p) {
            if (glm::dot(next, planes[p]) >= -1e-6f) continue;
            glm::vec3 crease = glm::cross(planes[p], plane);
            float len = glm::length(crease);
            // Nearly parallel planes have no usable crease. A zero move also fails the test
            // against the intended one below, which ends the slide.
            if (len < 1e-4f) {
                next = glm::vec3(0.0f);
                break;
            }
            crease /= len;
            // Where walls facing +x and +z meet, the crease is vertical: a fall continues and the
            // horizontal part is lost.
            next = crease * glm::dot(next, crease);
            // If the crease itself runs into a third plane, no direction is left.
            for (int q = 0; q < planeCount; ++q)
                if (q != p && glm::dot(next, planes[q]) < -1e-6f) next = glm::vec3(0.0f);
            break;
        }
        planes[planeCount++] = plane;
        if (horizontalOnly) next.y = 0.0f;
        // Never turn back against the intended move.
        if (glm::dot(next, intended) <= 0.0f) break;
        remaining = next;
    }
}

// Returns false if the landing is refused. The path then still holds the attempt's contacts and
// waypoints, and the caller must not use it.
bool CharacterMover::Step(glm::vec3 start, glm::vec3 displacement, Path& path) const {
    const glm::vec3 up(0.0f, state->stepOffset + STEP_CLEARANCE, 0.0f);
    geometry::SweepHit hit;
    uint32_t collider = 0;
    float raise = up.y;
    if (SweepNearest(start, up, hit, collider)) {
        // A low ceiling cuts the rise: a hit at half of 0.31 leaves 0.155, and the way down is
        // measured from that.
        raise *= hit.fraction;
        AddContact(path, collider, hit, up);
    }
    path.waypoints.push_back(start + glm::vec3(0.0f, raise, 0.0f));
    Slide(path.End(), Horizontal(displacement), true, path);

    // Takes back the actual rise and adds the fall that was asked for: 0.31 up with a displacement
    // of -0.1 goes 0.41 down.
    const glm::vec3 down(0.0f, -(raise + std::max(0.0f, -displacement.y)), 0.0f);
    const glm::vec3 top = path.End();
    if (SweepNearest(top, down, hit, collider)) {
        // Land only on something standable no higher than the step offset
        // above the capsule's bottom where the move began.
        const float bottom = start.y + state->centre.y - state->height * 0.5f;
        if (hit.point.y - bottom > state->stepOffset + STEP_CLEARANCE ||
            !geometry::IsWalkable((*colliders)[collider].core, hit.point, hit.normal, state->minGroundUp))
            return false;
        AddContact(path, collider, hit, down);
        path.waypoints.push_back(top + down * hit.fraction);
    } else {
        // Nothing below: the route ends as low as the requested fall would have taken it.
        path.waypoints.push_back(top + down);
    }
    return true;
}

void CharacterMover::CollectTriggers(const Path& path, std::vector<uint32_t>& out) const {
    const size_t count = path.waypoints.size();
    for (size_t i = 0; i < count; ++i) {
        // Each leg of the path, or the single spot when it did not move.
        if (i + 1 == count && count > 1) break;
        const glm::vec3 from = path.waypoints[i];
        // Three waypoints make two legs; a single one makes a leg of zero length.
        const glm::vec3 leg = i + 1 < count ? path.waypoints[i + 1] - from : glm::vec3(0.0f);
        const ShapeCore capsule = state->CapsuleAt(from);
        const Aabb start = capsule.Bounds();
        const Aabb swept = start.Union(start.Translated(leg));
        QueryNear(swept, [&](uint32_t index, const ColliderEntry& c) {
            if (!c.isTrigger || index == state->collider || LayerCollisionTable::Ignores(c.layer, state->layer) ||
                !c.bounds.Overlaps(swept))
                return true;
            // The skin is left out here: a trigger must be reached by the capsule itself, not just
            // by the gap it keeps from solid colliders.
            if (geometry::PathTouches(capsule, leg, c.core, state->radius + c.core.radius)) out.push_back(index);
            return true;
        });
    }
}

void CharacterMover::Move(ControllerState& s, glm::vec3 displacement, const ColliderSet& set,
                          std::vector<uint32_t>& triggersTouched) {
    colliders = &set;
    state = &s;
    const glm::vec3 start = s.position;
    // Room for the sweeps' skin, a step up and small push-outs; a query
    // outside it walks the tree itself.
    const Aabb startBox = s.CapsuleAt(start).Bounds();
    GatherNear(startBox.Union(startBox.Translated(displacement))
                   .Expanded(s.skinWidth + s.stepOffset + STEP_CLEARANCE + NEAR_MARGIN));
    const glm::vec3 free = Depenetrate(start);

    plain.Reset(start);
    // The start stays the first waypoint, so triggers crossed during the push-out are found too.
    if (free != start) plain.waypoints.push_back(free);
    Slide(free, displacement, false, plain);
    const Path* chosen = &plain;

    // Blocked by something low while on the ground: try up, across, down.
    const glm::vec3 across = Horizontal(displacement);
    const float acrossLength = glm::length(across);
    // A move that goes up, such as a jump, does not step. s.grounded is still the previous move's
    // result here, as it is overwritten only once a route is chosen.
    if (s.stepOffset > 0.0f && plain.blockedBySide && displacement.y <= 1e-6f && acrossLength > MIN_MOVE &&
        (s.grounded || plain.touchedGround)) {
        stepped.Reset(start);
        if (free != start) stepped.waypoints.push_back(free);
        if (Step(free, displacement, stepped)) {
            const glm::vec3 dir = across / acrossLength;
            // Measured from the pushed-out position along the wanted direction. The step has to
            // gain more than 0.1 mm, so a wall too high to step on leaves the plain slide in
            // force.
            if (glm::dot(stepped.End() - free, dir) > glm::dot(plain.End() - free, dir) + 1e-4f) chosen = &stepped;
        }
    }

    s.position = chosen->End();
    s.flags = COLLIDED_NONE;
    s.hits.clear();
    for (const Contact& contact : chosen->contacts) {
        // Flags gather every contact, while hits keep only the first one per collider: a single
        // collider touched as both floor and wall sets both flags but is reported once.
        s.flags |= Classify(contact.hit.normal);
        const ColliderId id = set.IdOf(contact.collider);
        bool seen = std::any_of(s.hits.begin(), s.hits.end(), [&](const ControllerHit& h) { return h.collider == id; });
        if (!seen)
            s.hits.push_back({id, contact.hit.point, contact.hit.normal, contact.moveDirection, contact.moveLength});
    }
    s.grounded = (s.flags & COLLIDED_BELOW) != 0;
    CollectTriggers(*chosen, triggersTouched);
    state = nullptr;
    colliders = nullptr;
}

}  // namespace droplet
