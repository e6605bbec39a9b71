/*
 * Checks raycasts and sphere overlaps on a bare physics world against answers worked out by hand
 * or by testing each shape in turn. Most tests add a few shapes, query at once without stepping
 * the world, and compare the collider ids that come back. Together they fix what a query sees:
 * exact surfaces, the layer mask, triggers on request, and the poses of the moment. Where several
 * cases share a test, the world is cleared between them so that an earlier shape cannot answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Geometry.h"
#include "platform/physics/PhysicsFixture.h"

namespace droplet::test {
namespace {

class QueryTest : public PhysicsFixture {
protected:
    // Takes any shape, where the base fixture's own helpers build only boxes and controller
    // capsules.
    ColliderId Add(const PhysicsShape& shape, uint32_t layer = 0, bool trigger = false) {
        ColliderDef def;
        def.shape = shape;
        def.layer = layer;
        def.isTrigger = trigger;
        return world.AddCollider(def);
    }
    static bool Has(const std::vector<ColliderId>& ids, ColliderId id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

// One ray and its expected answer. The distance is in metres along the normalised direction,
// however long the direction given is, and the normal points out of the surface that was hit.
struct RayCase {
    const char* name;
    PhysicsShape shape;
    glm::vec3 origin;
    glm::vec3 direction;
    float distance;
    glm::vec3 normal;
};

TEST_F(QueryTest, RayHitsEachShapeAtItsSurface) {
    // For the tilted box: its top face lies 1 m from the centre along a normal leaning 30 degrees,
    // (-s30, c30, 0). Straight above the centre that face is 1 / c30 = 1.155 m up, so a ray from y
    // 10 travels about 8.845 m.
    const float c30 = std::cos(glm::radians(30.0f)), s30 = std::sin(glm::radians(30.0f));
    // The off-centre ray passes 0.6 m from the middle of a unit sphere, where half the chord is
    // sqrt(1 - 0.36) = 0.8, hence 5 - 0.8. The long direction has length 3, yet the answer must be
    // 6 m and not 2 multiples of it.
    const RayCase cases[] = {
        {"sphere", PhysicsShape::Sphere({5, 0, 0}, 1.0f), {0, 0, 0}, {1, 0, 0}, 4.0f, {-1, 0, 0}},
        {"sphere off centre", PhysicsShape::Sphere({5, 0, 0}, 1.0f), {0, 0.6f, 0}, {1, 0, 0}, 5.0f - 0.8f, {-0.8f, 0.6f, 0}},
        {"capsule side", PhysicsShape::Capsule({5, -1, 0}, {5, 1, 0}, 0.5f), {0, 0.3f, 0}, {1, 0, 0}, 4.5f, {-1, 0, 0}},
        {"capsule cap", PhysicsShape::Capsule({5, -1, 0}, {5, 1, 0}, 0.5f), {5, 5, 0}, {0, -1, 0}, 3.5f, {0, 1, 0}},
        {"lying capsule", PhysicsShape::CapsuleAlong({0, 0, 5}, {1, 0, 0}, 4.0f, 0.5f), {1.2f, 0, 0}, {0, 0, 1}, 4.5f, {0, 0, -1}},
        {"tilted box top", PhysicsShape::Box({5, 0, 0}, {1, 1, 1}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1))),
         {5, 10, 0}, {0, -1, 0}, 10.0f - 1.0f / c30, {-s30, c30, 0}},
        {"box face, long direction", PhysicsShape::Box({0, 0, 7}, {2, 2, 1}), {0.5f, 0, 0}, {0, 0, 3}, 6.0f, {0, 0, -1}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        world.Clear();
        ColliderId id = Add(c.shape);
        std::optional<RaycastHit> hit = world.Raycast(c.origin, c.direction);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, id);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - c.normal), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-4f);
        // Cutting the ray 1 cm short of the surface must turn the hit into a miss.
        EXPECT_FALSE(world.Raycast(c.origin, c.direction, c.distance - 0.01f).has_value()) << "hit beyond maxDistance";
    }
}

TEST_F(QueryTest, RayStartingInsideAColliderSkipsItAndHitsTheNext) {
    const PhysicsShape containers[] = {
        PhysicsShape::Box({0, 0, 0}, {1, 1, 1}),
        PhysicsShape::Sphere({0, 0, 0}, 1.0f),
        PhysicsShape::Capsule({0, -1, 0}, {0, 1, 0}, 1.0f),
    };
    for (const PhysicsShape& shape : containers) {
        world.Clear();
        ColliderId inside = Add(shape);
        ColliderId ahead = Add(PhysicsShape::Box({5, 0, 0}, {0.5f, 0.5f, 0.5f}));
        // The start lies inside each of the three containers. The box ahead has its near face at x
        // 4.5, so the distance is 4.5 - 0.2 = 4.3.
        std::optional<RaycastHit> hit = world.Raycast({0.2f, 0.1f, 0}, {1, 0, 0});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, ahead);
        EXPECT_NE(hit->collider, inside);
        EXPECT_NEAR(hit->distance, 4.3f, 1e-4f);
        // From outside the same collider is hit.
        hit = world.Raycast({-5, 0, 0}, {1, 0, 0});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, inside);
    }
}

TEST_F(QueryTest, TheDefaultMaskLeavesOutLayerTwo) {
    ColliderId onTwo = Add(PhysicsShape::Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}), 2);
    ColliderId onZero = Add(PhysicsShape::Box({6, 0, 0}, {0.5f, 0.5f, 0.5f}), 0);
    // The layer 2 box is nearer, so getting the farther one shows that the mask was applied before
    // the nearest hit was chosen.
    EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0})->collider, onZero);
    EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, ALL_LAYERS)->collider, onTwo);
    EXPECT_TRUE(world.OverlapSphere({3, 0, 0}, 0.2f).empty());
    EXPECT_TRUE(Has(world.OverlapSphere({3, 0, 0}, 0.2f, ALL_LAYERS), onTwo));
}

TEST_F(QueryTest, TriggersAreUnseenUnlessAskedFor) {
    ColliderId trigger = Add(PhysicsShape::Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}), 0, true);
    ColliderId solid = Add(PhysicsShape::Sphere({6, 0, 0}, 0.5f));
    // As with the mask, the trigger stands in front of the solid sphere and must not block the ray
    // unless the last argument asks for triggers.
    EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0})->collider, solid);
    EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0}, 100.0f, DEFAULT_MASK, true)->collider, trigger);
    EXPECT_TRUE(world.OverlapSphere({3, 0, 0}, 0.2f).empty());
    EXPECT_TRUE(Has(world.OverlapSphere({3, 0, 0}, 0.2f, DEFAULT_MASK, true), trigger));
}

TEST_F(QueryTest, SphereOverlapWithMaskThirteenFindsLayersZeroTwoAndThree) {
    std::vector<ColliderId> byLayer;
    for (uint32_t layer = 0; layer < 6; ++layer)
        byLayer.push_back(Add(PhysicsShape::Box({0.1f * layer, 0, 0}, {0.5f, 0.5f, 0.5f}), layer));
    Add(PhysicsShape::Box({10, 0, 0}, {0.5f, 0.5f, 0.5f}), 0);  // on a wanted layer, out of reach

    // 13 is 1 + 4 + 8, the bits of layers 0, 2 and 3. The six boxes are only 0.1 m apart and all
    // reach into the sphere, so the mask alone drops layers 1, 4 and 5.
    std::vector<ColliderId> found = world.OverlapSphere({0, 0, 0}, 1.0f, 13u);
    // Sorted so that the comparison does not depend on the order in which the query returns its
    // finds.
    std::sort(found.begin(), found.end(), [](ColliderId a, ColliderId b) { return a.index1 < b.index1; });
    std::vector<ColliderId> expected = {byLayer[0], byLayer[2], byLayer[3]};
    EXPECT_EQ(found, expected);
}

TEST_F(QueryTest, SphereOverlapIsExactNotBoundingBoxes) {
    struct Case {
        PhysicsShape shape;
        glm::vec3 centre;
        float radius;
        bool overlaps;
    };
    // Each pair of radii brackets the true gap. The box edge is sqrt(0.5) = 0.707 from (1.5, 1.5),
    // between 0.70 and 0.72. The turned box's face is 1.3 * sqrt(2) - 1 = 0.838 away, and the
    // capsule's cap 0.849 - 0.5 = 0.349.
    const Case cases[] = {
        // Near a box's edge: the bounding boxes overlap in both; the shapes only in the second.
        {PhysicsShape::Box({0, 0, 0}, {1, 1, 1}), {1.5f, 1.5f, 0}, 0.70f, false},
        {PhysicsShape::Box({0, 0, 0}, {1, 1, 1}), {1.5f, 1.5f, 0}, 0.72f, true},
        {PhysicsShape::Box({0, 0, 0}, {1, 1, 1}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))),
         {1.3f, 0, 1.3f}, 0.4f, false},
        {PhysicsShape::Box({0, 0, 0}, {1, 1, 1}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))),
         {1.3f, 0, 1.3f}, 0.9f, true},
        {PhysicsShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {0.6f, 1.6f, 0}, 0.28f, false},
        {PhysicsShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {0.6f, 1.6f, 0}, 0.36f, true},
        {PhysicsShape::Sphere({0, 0, 0}, 1.0f), {1.5f, 0, 0}, 0.49f, false},
        {PhysicsShape::Sphere({0, 0, 0}, 1.0f), {1.5f, 0, 0}, 0.51f, true},
    };
    for (const Case& c : cases) {
        world.Clear();
        ColliderId id = Add(c.shape);
        EXPECT_EQ(Has(world.OverlapSphere(c.centre, c.radius), id), c.overlaps)
            << "sphere at " << c.centre.x << "," << c.centre.y << "," << c.centre.z << " r " << c.radius;
    }
}

TEST_F(QueryTest, QueriesIgnoreTheLayerTableAndSeeControllersAndBodies) {
    // The table decides which layers collide with each other, and a ray has no layer of its own,
    // so the box on layer 5 must still be found. The fixture resets the table afterwards.
    PhysicsWorld::IgnoreLayerCollision(0, 5);
    ColliderId box = Add(PhysicsShape::Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}), 5);
    EXPECT_EQ(world.Raycast({0, 0, 0}, {1, 0, 0})->collider, box);

    ControllerId runner = AddRunner({0, -1, 6});
    std::optional<RaycastHit> hit = world.Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, world.GetControllerCollider(runner));
    // The capsule stands from y -1 to 1, so the ray meets its side. The distance takes off the
    // radius alone: the skin width is not part of what a query hits.
    EXPECT_NEAR(hit->distance, 6.0f - RADIUS, 1e-4f);

    BodyDef def;
    def.shape = PhysicsShape::Sphere({0, 0, -4}, 0.5f);
    BodyId body = world.AddBody(def);
    EXPECT_EQ(world.Raycast({0, 0, 0}, {0, 0, -1})->collider, world.GetBodyCollider(body));
}

TEST_F(QueryTest, MovedAndDisabledCollidersAreFoundWhereTheyAreNow) {
    ColliderId box = Add(PhysicsShape::Box({3, 0, 0}, {0.5f, 0.5f, 0.5f}));
    // The new pose replaces the centre given in the shape instead of adding to it: the box is
    // found straight ahead at z 20 - 0.5 = 19.5, and no longer at x 3.
    world.SetPose(box, {0, 0, 20}, glm::quat{});
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {1, 0, 0}).has_value());
    EXPECT_NEAR(world.Raycast({0, 0, 0}, {0, 0, 1})->distance, 19.5f, 1e-4f);
    world.SetEnabled(box, false);
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 1}).has_value());
    EXPECT_TRUE(world.OverlapSphere({0, 0, 20}, 1.0f).empty());
    world.SetEnabled(box, true);
    // A collider that is enabled again answers at the pose it had when it was disabled, not at the
    // one it was created with.
    EXPECT_TRUE(Has(world.OverlapSphere({0, 0, 20}, 1.0f), box));
}

TEST_F(QueryTest, RayFindsTheNearestAmongHundreds) {
    // A 20 x 20 grid of pillars; each ray is checked against every pillar by hand.
    std::vector<ColliderId> pillars;
    std::vector<PhysicsShape> shapes;
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 20; ++z) {
            // The half depth goes through 0.5, 0.55 and 0.6 from column to column, so the pillars
            // are not all alike.
            shapes.push_back(PhysicsShape::Box({x * 3.0f, 0, z * 3.0f}, {0.5f, 2, 0.5f + 0.05f * (x % 3)}));
            pillars.push_back(Add(shapes.back()));
        }
    for (int i = 0; i < 50; ++i) {
        float a = 0.13f * i;
        glm::vec3 origin(1.5f + 0.4f * i, 0.5f, -5.0f + 0.3f * i);
        // The angle makes about one full turn over the 50 rays, but adding 1.2 to the sine keeps z
        // positive, so each ray heads towards larger z while swinging from side to side.
        glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), 0.05f, std::sin(a) + 1.2f));
        std::optional<RaycastHit> hit = world.Raycast(origin, dir, 200.0f);
        float best = 1e9f;
        ColliderId nearest;
        for (size_t k = 0; k < shapes.size(); ++k) {
            geometry::RayHit h;
            // The reference answer: tests this one shape directly with the same length limit and
            // keeps the smallest distance, with no world involved.
            if (geometry::Raycast(ShapeCore::FromShape(shapes[k]), origin, dir, 200.0f, h) && h.distance < best) {
                best = h.distance;
                nearest = pillars[k];
            }
        }
        // Still at its starting value of 1e9, so no pillar was hit within 200 m and the world must
        // report a miss as well.
        if (best > 200.0f) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->collider, nearest);
            EXPECT_NEAR(hit->distance, best, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace droplet::test
