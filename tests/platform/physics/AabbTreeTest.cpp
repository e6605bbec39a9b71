/*
 * Checks the tree against answers worked out the slow way, by looping over a plain list of the
 * same boxes. One test changes the tree at random and compares box queries after each round; the
 * other casts rays through a tree that is only filled. The tree stores enlarged boxes, so the
 * expected results are based on those and not on the tight boxes passed in. Fixed seeds make a
 * failure repeat with the same boxes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/AabbTree.h"

namespace droplet {
namespace {

struct Proxy {
    // NULL_NODE marks a slot whose box is not in the tree at the moment; the slot is kept so its
    // index can be used again.
    int32_t id = AabbTree::NULL_NODE;
    Aabb tight;
};

Aabb RandomBox(Random& r) {
    glm::vec3 c(r.Range(-50.0f, 50.0f), r.Range(-5.0f, 5.0f), r.Range(-50.0f, 300.0f));
    glm::vec3 h(r.Range(0.1f, 3.0f), r.Range(0.1f, 3.0f), r.Range(0.1f, 3.0f));
    return Aabb::FromCentreHalf(c, h);
}

std::vector<uint32_t> Sorted(std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Whether the ray's first `reach` metres meet the box: slabs in double precision.
bool RayMeetsBox(glm::vec3 origin, glm::vec3 dir, float reach, const Aabb& box) {
    // The stretch of ray still inside the slabs seen so far. It starts as the full reach and
    // shrinks per axis; once enter passes exit, the ray leaves one slab before it enters another
    // and misses the box.
    double enter = 0.0, exit = reach;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this slab never crosses its planes, and dividing by zero could give
        // NaN for an origin lying on one. The origin alone decides.
        if (dir[i] == 0.0f) {
            if (origin[i] < box.min[i] || origin[i] > box.max[i]) return false;
            continue;
        }
        double t1 = (double(box.min[i]) - origin[i]) / dir[i];
        double t2 = (double(box.max[i]) - origin[i]) / dir[i];
        enter = std::max(enter, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    return enter <= exit;
}

// Random creates, moves and destroys, checked against a plain list after each round.
TEST(AabbTreeTest, QueriesMatchABruteForceListThroughChanges) {
    Random r(9);
    AabbTree tree;
    std::vector<Proxy> proxies(400);
    for (uint32_t i = 0; i < proxies.size(); ++i) {
        proxies[i].tight = RandomBox(r);
        proxies[i].id = tree.CreateProxy(proxies[i].tight, i);
    }
    for (int round = 0; round < 30; ++round) {
        for (int k = 0; k < 60; ++k) {
            Proxy& p = proxies[r.Range(0, static_cast<int>(proxies.size()))];
            const int what = r.Range(0, 3);
            // An empty slot is refilled whatever number was drawn, so the list does not drain away
            // through destroys.
            if (p.id == AabbTree::NULL_NODE) {
                p.tight = RandomBox(r);
                // The slot's index, found by pointer distance, is the data the tree hands back in
                // queries. It must equal the index used in the first fill, or the comparison below
                // would mix up boxes.
                p.id = tree.CreateProxy(p.tight, static_cast<uint32_t>(&p - proxies.data()));
            } else if (what == 0) {
                tree.DestroyProxy(p.id);
                p.id = AabbTree::NULL_NODE;
            } else {
                // Small nudges mostly stay inside the fat box; big jumps re-insert.
                glm::vec3 step = what == 1 ? glm::vec3(r.Range(-0.05f, 0.05f)) : glm::vec3(r.Range(-20.0f, 20.0f));
                // The step is one random number used on all three axes, so boxes move along a
                // diagonal.
                p.tight = p.tight.Translated(step);
                tree.MoveProxy(p.id, p.tight);
            }
        }
        ASSERT_TRUE(tree.IsValid());
        int live = 0;
        for (const Proxy& p : proxies) live += p.id != AabbTree::NULL_NODE;
        ASSERT_EQ(tree.ProxyCount(), live);
        // A loose balance limit: with 400 live boxes, log2(401) rounds up to 9, so the height may
        // be at most 20.
        EXPECT_LE(tree.Height(), 2 * static_cast<int>(std::ceil(std::log2(live + 1))) + 2);

        for (int q = 0; q < 20; ++q) {
            Aabb probe = RandomBox(r);
            std::vector<uint32_t> found, expected;
            tree.Query(probe, [&](uint32_t data) {
                found.push_back(data);
                return true;
            });
            for (uint32_t i = 0; i < proxies.size(); ++i) {
                if (proxies[i].id == AabbTree::NULL_NODE) continue;
                // The tree answers by fat box, so a probe that touches only the margin still
                // counts as a hit. The fat box must enclose the tight one, or real overlaps could
                // be missed.
                const Aabb& fat = tree.GetFatAabb(proxies[i].id);
                ASSERT_TRUE(fat.Contains(proxies[i].tight));
                if (fat.Overlaps(probe)) expected.push_back(i);
            }
            // Sorting removes the visiting order from the comparison, while a box reported twice
            // still fails it.
            ASSERT_EQ(Sorted(found), Sorted(expected));
        }
    }
}

TEST(AabbTreeTest, RayVisitsEveryBoxItCrossesAndOnlyThose) {
    Random r(4);
    AabbTree tree;
    std::vector<Aabb> boxes;
    for (uint32_t i = 0; i < 300; ++i) {
        boxes.push_back(RandomBox(r));
        tree.CreateProxy(boxes.back(), i);
    }
    for (int q = 0; q < 100; ++q) {
        glm::vec3 origin(r.Range(-60.0f, 60.0f), r.Range(-6.0f, 6.0f), r.Range(-60.0f, 300.0f));
        glm::vec3 dir = glm::normalize(glm::vec3(r.Range(-1.0f, 1.0f), r.Range(-0.2f, 0.2f), r.Range(-1.0f, 1.0f)));
        if (q % 10 == 0) dir = {0.0f, 0.0f, 1.0f};  // axis-aligned rays have zero components
        const float reach = 80.0f;
        std::vector<uint32_t> found, expected, allowed;
        tree.RayCast(origin, dir, reach, [&](uint32_t data, float maxDistance) {
            found.push_back(data);
            // Handing back the same distance leaves the ray at full length, so a near box does not
            // hide the ones behind it.
            return maxDistance;
        });
        for (uint32_t i = 0; i < boxes.size(); ++i) {
            // Two sets allow for rounding at the surface. A box grown by slightly less than the
            // margin must be found if the ray meets it; one that is missed even when grown by
            // slightly more must not be. In between, either answer passes.
            if (RayMeetsBox(origin, dir, reach, boxes[i].Expanded(AabbTree::MARGIN - 1e-3f))) expected.push_back(i);
            if (RayMeetsBox(origin, dir, reach, boxes[i].Expanded(AabbTree::MARGIN + 1e-3f))) allowed.push_back(i);
        }
        found = Sorted(found);
        for (uint32_t i : expected) EXPECT_TRUE(std::binary_search(found.begin(), found.end(), i)) << q << " " << i;
        for (uint32_t i : found) EXPECT_TRUE(std::binary_search(allowed.begin(), allowed.end(), i)) << q << " " << i;
    }
}

}  // namespace
}  // namespace droplet
