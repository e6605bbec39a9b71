/*
 * Tests the distance, overlap, sweep and walkability functions on shape cores. The random tests
 * compare each result with a simpler calculation that samples many points, allowing for the error
 * that the spacing of the samples brings. The last two tests use fixed scenes whose numbers can be
 * checked by hand. A core is the segment or box without its radius, so contact distances passed to
 * a sweep have to include the capsule's radius.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/physics/Geometry.h"
#include "platform/physics/ShapeSweep.h"

namespace droplet::geometry {
namespace {

glm::vec3 RandomVec(Random& r, float range) {
    return {r.Range(-range, range), r.Range(-range, range), r.Range(-range, range)};
}

glm::quat RandomTurn(Random& r) {
    // Four random parts scaled to length one give a valid rotation; without the scaling the
    // quaternion would also distort lengths.
    return glm::normalize(glm::quat(r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f),
                                    r.Range(-1.0f, 1.0f)));
}

ShapeCore RandomBox(Random& r) {
    return ShapeCore::FromShape(PhysicsShape::Box(RandomVec(r, 2.0f),
                                                  {r.Range(0.05f, 2.0f), r.Range(0.05f, 2.0f), r.Range(0.05f, 2.0f)},
                                                  RandomTurn(r)));
}

// Point-to-box distance by clamping in the box's frame, written out plainly.
float PointBoxDistance(glm::vec3 p, const ShapeCore& box) {
    // The axes matrix is a pure rotation, so its transpose undoes it and brings the point into the
    // box's own frame.
    glm::vec3 local = glm::transpose(box.axes) * (p - box.a);
    // A point inside the box is not changed by the clamp and gives exactly zero, so this function
    // does not tell how deep it lies.
    return glm::length(local - glm::clamp(local, -box.halfExtents, box.halfExtents));
}

// Samples the segment densely: an upper bound on the true distance.
float SampledSegmentBoxDistance(glm::vec3 a, glm::vec3 b, const ShapeCore& box, int samples) {
    float best = 1e9f;
    // Both ends are included, since the nearest point of a segment is often one of them.
    for (int i = 0; i <= samples; ++i) best = std::min(best, PointBoxDistance(a + (b - a) * (float(i) / samples), box));
    return best;
}

TEST(GeometryTest, SegmentToBoxDistanceMatchesDenseSampling) {
    Random r(11);
    for (int i = 0; i < 400; ++i) {
        ShapeCore box = RandomBox(r);
        glm::vec3 a = RandomVec(r, 5.0f), b = RandomVec(r, 5.0f);
        if (i % 4 == 0) b = a + glm::vec3(0.0f, r.Range(-3.0f, 3.0f), 0.0f);  // upright capsules
        CoreDistance d = Distance(ShapeCore::Segment(a, b, 0.0f), box);
        const int samples = 1500;
        float sampled = SampledSegmentBoxDistance(a, b, box, samples);
        // The distance cannot change by more than the length moved along the segment, so the
        // nearest sample is at most one spacing worse than the true minimum. That gives the lower
        // limit below.
        float step = glm::length(b - a) / samples;
        SCOPED_TRACE(i);
        // Results between 0 and 1e-3 are left out, because there the samples cannot tell a near
        // miss from a crossing.
        if (sampled > 1e-3f) {
            EXPECT_LE(d.distance, sampled + 1e-4f);
            EXPECT_GE(d.distance, sampled - step - 1e-4f);
            // The reported points are that far apart, along the normal, and onB is on the box.
            EXPECT_NEAR(glm::length(d.onA - d.onB), d.distance, 1e-4f);
            // Going back from onA against the normal must land on onB, which fixes the normal's
            // direction as pointing from B to A.
            EXPECT_NEAR(glm::length(d.onA - d.normal * d.distance - d.onB), 0.0f, 1e-3f);
            EXPECT_NEAR(PointBoxDistance(d.onB, box), 0.0f, 1e-4f);
        } else if (sampled == 0.0f) {
            EXPECT_LE(d.distance, 0.0f);  // crossing: negative, a way out along the normal
            EXPECT_NEAR(glm::length(d.normal), 1.0f, 1e-4f);
        }
    }
}

TEST(GeometryTest, SegmentToSegmentDistanceMatchesDenseSampling) {
    Random r(5);
    for (int i = 0; i < 300; ++i) {
        glm::vec3 a0 = RandomVec(r, 3.0f), a1 = RandomVec(r, 3.0f), b0 = RandomVec(r, 3.0f), b1 = RandomVec(r, 3.0f);
        // Parallel segments can have many closest pairs, and a solver that divides by their cross
        // term would meet a zero there.
        if (i % 5 == 0) b1 = b0 + (a1 - a0) * 0.5f;  // parallel
        CoreDistance d = Distance(ShapeCore::Segment(a0, a1, 0.0f), ShapeCore::Segment(b0, b1, 0.0f));
        float sampled = 1e9f;
        for (int s = 0; s <= 400; ++s) {
            glm::vec3 p = a0 + (a1 - a0) * (s / 400.0f);
            // Only the first segment is sampled; the nearest point on the second is exact, so one
            // spacing is again the whole error.
            sampled = std::min(sampled, glm::length(p - ClosestOnSegment(p, b0, b1)));
        }
        EXPECT_LE(d.distance, sampled + 1e-4f);
        EXPECT_GE(d.distance, sampled - glm::length(a1 - a0) / 400.0f - 1e-4f);
    }
}

TEST(GeometryTest, BoxOverlapAgreesWithSampledSeparation) {
    // Boxes are sampled as dense point grids; two boxes that share a sample
    // point overlap, and two whose cores are far apart do not.
    Random r(3);
    int overlaps = 0, separate = 0;
    for (int i = 0; i < 300; ++i) {
        ShapeCore a = RandomBox(r), b = RandomBox(r);
        bool sat = Overlap(a, b);
        // A grid of points of a: if any lies inside b they overlap.
        bool found = false;
        const int n = 12;
        for (int x = 0; x <= n && !found; ++x)
            for (int y = 0; y <= n && !found; ++y)
                for (int z = 0; z <= n && !found; ++z) {
                    // Turns a grid index from 0 to 12 into a position from one face to the other:
                    // index 3 gives -0.5 of the half extent, index 12 gives the far face.
                    glm::vec3 local = (glm::vec3(x, y, z) / float(n) * 2.0f - 1.0f) * a.halfExtents;
                    found = PointBoxDistance(a.a + a.axes * local, b) == 0.0f;
                }
        // Finding a shared point proves an overlap, but finding none proves nothing, as a thin
        // corner can slip between grid points. That case is not asserted.
        if (found) {
            EXPECT_TRUE(sat) << i;
            ++overlaps;
        }
        // Bounding spheres apart: certainly separate.
        float reach = glm::length(a.halfExtents) + glm::length(b.halfExtents);
        if (glm::length(a.a - b.a) > reach) {
            EXPECT_FALSE(sat) << i;
            ++separate;
        }
    }
    // Without these counts the test could pass on random boxes that hardly reach either check.
    EXPECT_GT(overlaps, 30);
    EXPECT_GT(separate, 30);
}

TEST(GeometryTest, SweepStopsAtTheFirstContactAndNeverTunnels) {
    Random r(21);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        // Thin slabs and capsules flung up to 20 m at them.
        ShapeCore target = ShapeCore::FromShape(PhysicsShape::Box(
            RandomVec(r, 3.0f), {r.Range(0.05f, 3.0f), r.Range(0.02f, 0.1f), r.Range(0.05f, 3.0f)}, RandomTurn(r)));
        glm::vec3 start = RandomVec(r, 8.0f);
        ShapeCore mover = ShapeCore::Segment(start, start + glm::vec3(0.0f, r.Range(0.0f, 1.5f), 0.0f), 0.4f);
        // The limit of 0.6 is above the contact distance of 0.48, so the sweeps that remain start
        // clear of contact and must find it on the way.
        if (Distance(mover, target).distance <= 0.6f) continue;  // starts in contact
        glm::vec3 displacement = glm::normalize(target.a - start + RandomVec(r, 1.0f)) * r.Range(1.0f, 20.0f);
        const float contact = 0.4f + 0.08f;

        SweepHit hit;
        bool swept = Sweep(mover, displacement, target, contact, hit);
        // Sampled fractions end at 1, so a value of 2 means that no contact was seen.
        float firstSampled = 2.0f;
        for (int s = 0; s <= 1500; ++s) {
            float t = s / 1500.0f;
            // The small tolerance skips grazing passes, where the samples and the sweep could
            // rightly disagree.
            if (Distance(mover.Translated(displacement * t), target).distance < contact - 1e-3f) {
                firstSampled = t;
                break;
            }
        }
        SCOPED_TRACE(i);
        if (firstSampled <= 1.0f) {
            ASSERT_TRUE(swept) << "passed through";
            // The sample shows contact already made, so the sweep must have stopped there or
            // earlier, or it went in too deep.
            EXPECT_LE(hit.fraction, firstSampled);
            float gap = Distance(mover.Translated(displacement * hit.fraction), target).distance;
            EXPECT_NEAR(gap, contact, 2e-3f);
            ++hits;
        }
        // This also covers hits that the samples missed. They must still stop at the contact
        // distance and be struck from the front.
        if (swept) {
            float gap = Distance(mover.Translated(displacement * hit.fraction), target).distance;
            EXPECT_GE(gap, contact - 1e-3f);
            EXPECT_LE(gap, contact + 1e-3f);
            EXPECT_LT(glm::dot(hit.normal, displacement), 0.0f);
        }
    }
    EXPECT_GT(hits, 50);
}

TEST(GeometryTest, SweepFromContactOnlyHitsWhenHeadingIn) {
    ShapeCore floor = ShapeCore::FromShape(PhysicsShape::Box({0, -0.5f, 0}, {5, 0.5f, 5}));
    // The core's lower end is 0.55 above the floor, which is already less than the 0.58 used as
    // contact below. Only the direction of the move can then decide whether the sweep hits.
    ShapeCore capsule = ShapeCore::Segment({0, 0.55f, 0}, {0, 1.55f, 0}, 0.5f);  // 0.05 above the floor
    SweepHit hit;
    EXPECT_FALSE(Sweep(capsule, {1, 0, 0}, floor, 0.58f, hit)) << "sliding along the floor";
    EXPECT_FALSE(Sweep(capsule, {0, 1, 0}, floor, 0.58f, hit)) << "leaving the floor";
    ASSERT_TRUE(Sweep(capsule, {1, -0.1f, 0}, floor, 0.58f, hit));
    // Contact exists from the start, so heading in, even at a shallow angle, stops the sweep
    // before it moves.
    EXPECT_EQ(hit.fraction, 0.0f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    // PathTouches ignores direction: 0.55 is within 0.58, so sliding past counts as touching,
    // while 0.5 is too short to reach the floor.
    EXPECT_TRUE(PathTouches(capsule, {1, 0, 0}, floor, 0.58f));
    EXPECT_FALSE(PathTouches(capsule, {1, 0, 0}, floor, 0.5f));
}

TEST(GeometryTest, TheTopEdgeOfALedgeIsWalkableButASteepFaceIsNot) {
    ShapeCore ledge = ShapeCore::FromShape(PhysicsShape::Box({0, 0.15f, 5}, {2, 0.15f, 2}));
    const float minUp = std::cos(glm::radians(45.0f));
    // This contact normal has an upward part of about 0.29, far below the 0.71 needed for 45
    // degrees. It passes because the flat top next to the edge counts, which is what lets a
    // capsule stand on a ledge's rim.
    EXPECT_TRUE(IsWalkable(ledge, {0, 0.3f, 3}, glm::normalize(glm::vec3(0, 0.3f, -1)), minUp));  // on the edge
    EXPECT_FALSE(IsWalkable(ledge, {0, 0.1f, 3}, {0, 0, -1}, minUp));                             // the front face
    ShapeCore ramp = ShapeCore::FromShape(
        PhysicsShape::Box({0, 0, 0}, {2, 0.5f, 2}, glm::angleAxis(glm::radians(-60.0f), glm::vec3(1, 0, 0))));
    glm::vec3 onTop = ramp.a + ramp.axes[1] * 0.5f;
    // The face is tilted by 60 degrees, so its upward part is 0.5 and falls short of 0.71. The
    // point is in the middle of the face, where no flatter side can help.
    EXPECT_FALSE(IsWalkable(ramp, onTop, ramp.axes[1], minUp));
}

}  // namespace
}  // namespace droplet::geometry
