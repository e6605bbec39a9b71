/*
 * Measures distances, overlaps and ray hits on cores: a point, a segment or an oriented box, with
 * a radius added around points and segments. Distance picks a closest-point routine by kind and
 * FromPoints or SegmentBox turns the result into a signed distance and normal; Overlap compares
 * that distance with the summed radii, except for two boxes, which get a separating-axis test.
 * Raycast has its own routine per kind. Degenerate input, such as zero-length segments or touching
 * cores, falls back to a chosen direction so that normals stay unit length.
 */
#include "platform/physics/Geometry.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/core/Assert.h"

namespace droplet::geometry {

namespace {

// Compared with the squared sine of the angle between two segments, so directions within about
// 0.001 radians count as parallel.
constexpr float PARALLEL_EPS = 1e-6f;

// Some unit vector perpendicular to `dir`, preferring the one closest to +y.
glm::vec3 Perpendicular(glm::vec3 dir) {
    float len2 = glm::dot(dir, dir);
    if (len2 < 1e-20f) return {0.0f, 1.0f, 0.0f};
    glm::vec3 d = dir / std::sqrt(len2);
    // Removes from +y its part along d. The 0.9 limit keeps the remainder long enough to normalise
    // well.
    if (std::abs(d.y) < 0.9f) return glm::normalize(glm::vec3(0.0f, 1.0f, 0.0f) - d * d.y);
    // Near vertical, +y has almost nothing left, so cross with x instead: d = (0, 1, 0) gives (0,
    // 0, -1).
    return glm::normalize(glm::cross(d, glm::vec3(1.0f, 0.0f, 0.0f)));
}

// Builds the result from two closest points. Within about 1e-7 of each other their difference
// gives no reliable direction, so the caller's fallback, which must be unit length, becomes the
// normal.
CoreDistance FromPoints(glm::vec3 onA, glm::vec3 onB, glm::vec3 fallbackNormal) {
    CoreDistance out;
    out.onA = onA;
    out.onB = onB;
    glm::vec3 d = onA - onB;
    float len2 = glm::dot(d, d);
    if (len2 > 1e-14f) {
        out.distance = std::sqrt(len2);
        out.normal = d / out.distance;
    } else {
        out.distance = 0.0f;
        out.normal = fallbackNormal;
    }
    return out;
}

// Segment p0-p1 (possibly a point) against a box core, exactly: along the
// segment the squared distance to the box is a convex piecewise quadratic
// whose pieces start and end where a coordinate crosses a face plane, so each
// piece is minimised in closed form.
CoreDistance SegmentBox(glm::vec3 p0World, glm::vec3 p1World, const ShapeCore& box) {
    // The transpose undoes the rotation only because the box axes are orthonormal. In this frame
    // the box is centred on the origin and spans -h to h.
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 h = box.halfExtents;
    const glm::vec3 p0 = toLocal * (p0World - box.a);
    const glm::vec3 p1 = toLocal * (p1World - box.a);
    const glm::vec3 u = p1 - p0;

    // Room for both ends plus at most two face crossings on each of three axes.
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // No travel along this axis means no crossing, and dividing by u[i] would blow up.
        if (std::abs(u[i]) < 1e-12f) continue;
        for (float face : {-h[i], h[i]}) {
            float t = (face - p0[i]) / u[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    ts[n++] = 1.0f;
    // The pieces below are neighbouring pairs, so the parameters must be in order; insertion sort
    // is enough for eight values.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && ts[j - 1] > ts[j]; --j) std::swap(ts[j - 1], ts[j]);

    float bestSq = std::numeric_limits<float>::max();
    glm::vec3 bestOnSeg = p0, bestOnBox = p0;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        // Which faces the segment lies beyond cannot change inside a piece, so its midpoint
        // decides for the whole of it.
        const float tm = 0.5f * (t0 + t1);
        const glm::vec3 pm = p0 + u * tm;
        float num = 0.0f, den = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float face;
            if (pm[i] > h[i]) face = h[i];
            else if (pm[i] < -h[i]) face = -h[i];
            else continue;
            // The squared distance sums (p0 + t * u - face)^2 over the axes outside the box; its
            // derivative is zero at t = -num / den. With p0.x = 3, u.x = -4 and h.x = 1, the first
            // piece is 0 to 0.5, num is -8 and den 16, so t = 0.5 and x = 1, on the face.
            num += (p0[i] - face) * u[i];
            den += u[i] * u[i];
        }
        // A zero den means the distance is constant along this piece, because it is inside the box
        // or runs parallel to the faces it is beyond; any point serves, so take the middle.
        float t = den > 1e-20f ? glm::clamp(-num / den, t0, t1) : tm;
        glm::vec3 q = p0 + u * t;
        glm::vec3 c = glm::clamp(q, -h, h);
        glm::vec3 d = q - c;
        float sq = glm::dot(d, d);
        if (sq < bestSq) {
            bestSq = sq;
            bestOnSeg = q;
            bestOnBox = c;
        }
        if (bestSq == 0.0f) break;
    }

    CoreDistance out;
    if (bestSq > 1e-14f) {
        out.distance = std::sqrt(bestSq);
        out.normal = box.axes * ((bestOnSeg - bestOnBox) / out.distance);
        out.onA = box.a + box.axes * bestOnSeg;
        out.onB = box.a + box.axes * bestOnBox;
        return out;
    }

    // The core crosses the box: push it out through the nearest face.
    float bestPush = std::numeric_limits<float>::max();
    int bestAxis = 1;
    float bestSign = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // How far the segment must move along +axis for its lowest end to clear the far face, and
        // below along -axis for its highest. With h = 1 and ends at -0.5 and 3, up is 1.5 and down
        // is 4.
        float up = h[i] - std::min(p0[i], p1[i]);
        float down = std::max(p0[i], p1[i]) + h[i];
        if (up < bestPush) {
            bestPush = up;
            bestAxis = i;
            bestSign = 1.0f;
        }
        if (down < bestPush) {
            bestPush = down;
            bestAxis = i;
            bestSign = -1.0f;
        }
    }
    // The end that comes out last: the lower coordinate when pushing towards +axis, the higher one
    // when pushing towards -axis.
    glm::vec3 deepest = (bestSign > 0.0f) == (p0[bestAxis] < p1[bestAxis]) ? p0 : p1;
    out.distance = -bestPush;
    out.normal = box.axes[bestAxis] * bestSign;
    out.onA = box.a + box.axes * deepest;
    // Lies on the plane of the chosen face, so onA - onB is normal times the negative distance, as
    // in the separated case.
    out.onB = out.onA + out.normal * bestPush;
    return out;
}

// Separating-axis test of two boxes (15 axes).
bool BoxesOverlap(const ShapeCore& a, const ShapeCore& b) {
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            // When two edges are nearly parallel their cross product almost vanishes and both
            // sides of the edge test approach zero; this padding stops rounding from reporting a
            // false gap.
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    const glm::vec3 d = b.a - a.a;
    // The offset between centres in a's frame. The tests then need only t, r and the half extents.
    const float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;

    // Face axes of a: the centres are separated if they lie farther apart than a's half extent
    // plus b's projected reach. The next loop does the same for the axes of b.
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The other two axes of each box. An axis is perpendicular to its own cross product, so
        // a's axis i and b's axis j add nothing to the reach.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // Axis a_i x b_j.
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tl) > ra + rb) return false;
        }
    }
    return true;
}

// Entry distance of a ray starting outside a sphere, or a negative value.
float RaySphere(glm::vec3 origin, glm::vec3 dir, glm::vec3 centre, float radius) {
    glm::vec3 m = origin - centre;
    // With dir of unit length the quadratic is t^2 + 2bt + c = 0, so the roots are -b plus or
    // minus sqrt(b^2 - c). From 5 units in front of a unit sphere, b = -5, c = 24 and the entry is
    // at 4.
    float b = glm::dot(m, dir);
    float c = glm::dot(m, m) - radius * radius;
    // Outside and heading away: both roots would lie behind the origin.
    if (c > 0.0f && b > 0.0f) return -1.0f;
    float disc = b * b - c;
    if (disc < 0.0f) return -1.0f;
    return -b - std::sqrt(disc);
}

// Clips the ray against the three pairs of face planes in the box's frame. The ray is inside the
// box from the last entry to the first exit, and misses if an exit comes before that entry.
bool RayBox(const ShapeCore& box, glm::vec3 origin, glm::vec3 dir, float maxDistance, RayHit& hit) {
    const glm::mat3 toLocal = glm::transpose(box.axes);
    const glm::vec3 o = toLocal * (origin - box.a);
    const glm::vec3 d = toLocal * dir;
    const glm::vec3 h = box.halfExtents;
    if (std::abs(o.x) <= h.x && std::abs(o.y) <= h.y && std::abs(o.z) <= h.z) return false;
    float tEnter = -std::numeric_limits<float>::max();
    float tExit = std::numeric_limits<float>::max();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of planes: the ray is either between them for its whole length or
        // never.
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The slab entered last holds the face that is hit, so its axis gives the normal.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (axis < 0 || tEnter < 0.0f || tEnter > maxDistance) return false;
    hit.distance = tEnter;
    // The face hit looks back against the ray's travel on that axis.
    hit.normal = box.axes[axis] * (d[axis] > 0.0f ? -1.0f : 1.0f);
    return true;
}

// Takes the earliest hit among the cylindrical side and the two end spheres. An origin outside the
// capsule is outside all three parts within its surface, so a sphere's hidden half cannot win over
// the outer surface.
bool RayCapsule(glm::vec3 a, glm::vec3 b, float radius, glm::vec3 origin, glm::vec3 dir, float maxDistance,
                RayHit& hit) {
    glm::vec3 c = ClosestOnSegment(origin, a, b);
    if (glm::dot(origin - c, origin - c) <= radius * radius) return false;
    float best = std::numeric_limits<float>::max();
    glm::vec3 normal(0.0f, 1.0f, 0.0f);

    glm::vec3 m = b - a;
    float length2 = glm::dot(m, m);
    if (length2 > 1e-12f) {
        float length = std::sqrt(length2);
        glm::vec3 axis = m / length;
        glm::vec3 w = origin - a;
        // Dropping the parts along the axis turns the side into a circle in a plane, leaving a
        // plain quadratic in t.
        glm::vec3 dPerp = dir - axis * glm::dot(dir, axis);
        glm::vec3 wPerp = w - axis * glm::dot(w, axis);
        float qa = glm::dot(dPerp, dPerp);
        float qb = 2.0f * glm::dot(wPerp, dPerp);
        float qc = glm::dot(wPerp, wPerp) - radius * radius;
        // A ray along the axis cannot enter through the side; only the caps can be hit.
        if (qa > 1e-12f) {
            float disc = qb * qb - 4.0f * qa * qc;
            if (disc >= 0.0f) {
                float t = (-qb - std::sqrt(disc)) / (2.0f * qa);
                float s = glm::dot(w + dir * t, axis);
                // The quadratic describes an endless cylinder, so hits beyond either end are left
                // to the caps.
                if (t >= 0.0f && s >= 0.0f && s <= length) {
                    best = t;
                    normal = wPerp + dPerp * t;
                }
            }
        }
    }
    for (glm::vec3 cap : {a, b}) {
        float t = RaySphere(origin, dir, cap, radius);
        if (t >= 0.0f && t < best) {
            best = t;
            normal = origin + dir * t - cap;
        }
    }
    // A miss leaves best at the largest float, so this rejects it too, provided maxDistance is
    // smaller.
    if (best > maxDistance) return false;
    hit.distance = best;
    hit.normal = glm::normalize(normal);
    return true;
}

}  // namespace

glm::vec3 ClosestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    glm::vec3 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // A segment without length is a point, and dividing by len2 would fail.
    if (len2 < 1e-20f) return a;
    float t = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Finds s on the first segment and t on the second, both from 0 to 1. It solves for s as if the
// second were an endless line, derives t, and if t has to be clamped, solves s again for that end
// point. Zero-length segments are handled first because a and e are divisors.
void ClosestSegmentSegment(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2, glm::vec3& c1, glm::vec3& c2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float EPS = 1e-12f;
    float s = 0.0f, t = 0.0f;
    if (a <= EPS && e <= EPS) {
        // Two points.
    } else if (a <= EPS) {
        t = glm::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= EPS) {
            s = glm::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom equals a * e times the squared sine of the angle, so scaling the limit by a *
            // e makes the test independent of length.
            if (denom > PARALLEL_EPS * a * e) {
                s = glm::clamp((b * f - c * e) / denom, 0.0f, 1.0f);
            } else {
                // Parallel: take the middle of the overlapping stretch, so
                // contacts between side-by-side capsules sit between them.
                float lo = glm::clamp(-c / a, 0.0f, 1.0f);
                // lo and hi are where p2 and q2 project onto the first segment. For x from 0 to 4
                // beside x from 2 to 6, lo is 0.5, hi is clamped to 1 and s is 0.75, so both
                // closest points sit at x = 3.
                float hi = glm::clamp((b - c) / a, 0.0f, 1.0f);
                s = 0.5f * (lo + hi);
            }
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                // The closest point on the second segment is now its start, so s must be the
                // projection of p2; the branch below does the same for q2.
                s = glm::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = glm::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

CoreDistance Distance(const ShapeCore& a, const ShapeCore& b) {
    DROPLET_ASSERT(a.kind != ShapeCore::Kind::Box, "geometry::Distance: the first core must be a point or a segment");
    const bool aIsPoint = a.kind == ShapeCore::Kind::Point;
    switch (b.kind) {
        case ShapeCore::Kind::Point: {
            if (aIsPoint) return FromPoints(a.a, b.a, {0.0f, 1.0f, 0.0f});
            glm::vec3 c = ClosestOnSegment(b.a, a.a, a.b);
            // If the point lies on the segment, pushing sideways separates them, while pushing
            // along the segment could leave them touching.
            return FromPoints(c, b.a, Perpendicular(a.b - a.a));
        }
        case ShapeCore::Kind::Segment: {
            if (aIsPoint) {
                glm::vec3 c = ClosestOnSegment(a.a, b.a, b.b);
                return FromPoints(a.a, c, Perpendicular(b.b - b.a));
            }
            glm::vec3 c1, c2;
            ClosestSegmentSegment(a.a, a.b, b.a, b.b, c1, c2);
            glm::vec3 fallback = glm::cross(a.b - a.a, b.b - b.a);
            // Crossing segments separate along the direction perpendicular to both. The cross
            // product vanishes for parallel or zero-length ones, which need another choice.
            if (glm::dot(fallback, fallback) > 1e-12f) {
                fallback = glm::normalize(fallback);
                glm::vec3 between = (a.a + a.b) * 0.5f - (b.a + b.b) * 0.5f;
                // Either sign is perpendicular; take the one pointing from b's middle towards a's,
                // as the normal must.
                if (glm::dot(fallback, between) < 0.0f) fallback = -fallback;
            } else {
                fallback = Perpendicular(a.b - a.a);
            }
            return FromPoints(c1, c2, fallback);
        }
        case ShapeCore::Kind::Box:
        default:
            // A point goes in as a segment with equal ends, which SegmentBox treats as a single
            // piece.
            return SegmentBox(a.a, aIsPoint ? a.a : a.b, b);
    }
}

bool Overlap(const ShapeCore& a, const ShapeCore& b) {
    if (a.kind == ShapeCore::Kind::Box && b.kind == ShapeCore::Kind::Box) return BoxesOverlap(a, b);
    // Distance refuses a box as its first core, so swap. That flips the normal, but only the
    // distance is used here.
    if (a.kind == ShapeCore::Kind::Box) return Distance(b, a).distance <= a.radius + b.radius;
    return Distance(a, b).distance <= a.radius + b.radius;
}

bool Raycast(const ShapeCore& shape, glm::vec3 origin, glm::vec3 direction, float maxDistance, RayHit& hit) {
    switch (shape.kind) {
        case ShapeCore::Kind::Box:
            return RayBox(shape, origin, direction, maxDistance, hit);
        case ShapeCore::Kind::Segment:
            return RayCapsule(shape.a, shape.b, shape.radius, origin, direction, maxDistance, hit);
        case ShapeCore::Kind::Point:
        default: {
            glm::vec3 m = origin - shape.a;
            // RaySphere returns a negative value from inside too, but an origin exactly on the
            // surface could give zero, so it is refused here.
            if (glm::dot(m, m) <= shape.radius * shape.radius) return false;
            float t = RaySphere(origin, direction, shape.a, shape.radius);
            if (t < 0.0f || t > maxDistance) return false;
            hit.distance = t;
            hit.normal = glm::normalize(origin + direction * t - shape.a);
            return true;
        }
    }
}

bool IsWalkable(const ShapeCore& surface, glm::vec3 point, glm::vec3 normal, float minUp) {
    if (surface.kind != ShapeCore::Kind::Box) return normal.y >= minUp;
    const glm::vec3 local = glm::transpose(surface.axes) * (point - surface.a);
    for (int i = 0; i < 3; ++i) {
        // The slack is 0.001 up to a half extent of 10 and then grows with size, as rounding does:
        // 50 gives 0.005.
        float tolerance = std::max(1e-3f, surface.halfExtents[i] * 1e-4f);
        // Skip faces the point is not on. At an edge or corner several faces pass, and one
        // walkable face is enough, whatever the contact normal says.
        if (std::abs(local[i]) < surface.halfExtents[i] - tolerance) continue;
        glm::vec3 face = surface.axes[i] * (local[i] > 0.0f ? 1.0f : -1.0f);
        if (face.y >= minUp) return true;
    }
    return false;
}

}  // namespace droplet::geometry
