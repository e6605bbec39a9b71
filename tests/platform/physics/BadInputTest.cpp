/*
 * Gives the physics world values it cannot use and checks that it refuses or clamps them, logs a
 * line for it and stays usable. Refused calls must leave the earlier state untouched, which is why
 * the tests read a position, pose or gravity back afterwards. Clamped input must still give a
 * valid id and finite results. The log is cleared before a case whose lines are counted, since
 * leftovers from setup or from an earlier case would spoil the count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/PhysicsFixture.h"

namespace droplet::test {
namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Looks at the displacement, velocity and bounds of a move; the hits are not examined.
bool Finite(const MoveResult& r) {
    return Finite(r.displacement) && Finite(r.velocity) && Finite(r.bounds.min) && Finite(r.bounds.max);
}

class BadInputTest : public PhysicsFixture {};

TEST_F(BadInputTest, ANonFiniteOrHugeDisplacementIsRefusedWithOneLine) {
    AddGround();
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    world.Move(runner, {0.0f, -0.1f, 0.1f}, DT);
    const glm::vec3 before = world.GetControllerPosition(runner);
    // Three values that are not finite, one on each axis, and one that is finite but far too long
    // for a single move.
    const glm::vec3 bad[] = {{NaN, 0, 0}, {0, INF, 0}, {0, 0, -INF}, {1e6f, 0, 0}};
    for (glm::vec3 d : bad) {
        log.Clear();
        MoveResult r = world.Move(runner, d, DT);
        // Exact equality is intended: a refused move must not shift the controller by even a
        // rounding error.
        EXPECT_EQ(world.GetControllerPosition(runner), before);
        EXPECT_TRUE(Finite(r));
        EXPECT_EQ(r.displacement, glm::vec3(0.0f));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Move refused"));
    }
    log.Clear();
    // A good move right after the bad ones shows that no NaN was left behind in the controller.
    world.Move(runner, {0.0f, -0.1f, 0.5f}, DT);
    EXPECT_GT(world.GetControllerPosition(runner).z, before.z);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BadInputTest, AZeroOrNegativeDtMovesButReportsZeroVelocity) {
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    // The displacement is given in metres, so a bad dt does not stop the move. Only the velocity
    // needs dt as a divisor, and it is reported as zero instead of infinite or NaN.
    for (float dt : {0.0f, -DT, NaN, -INF}) {
        log.Clear();
        MoveResult r = world.Move(runner, {0.0f, 0.0f, 1.0f}, dt);
        EXPECT_NEAR(r.displacement.z, 1.0f, 1e-5f);
        EXPECT_EQ(r.velocity, glm::vec3(0.0f));
        EXPECT_EQ(world.GetControllerVelocity(runner), glm::vec3(0.0f));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("dt"));
    }
}

TEST_F(BadInputTest, ZeroAndNegativeSizesAreClampedWithOneLine) {
    const PhysicsShape shapes[] = {
        PhysicsShape::Box({0, 0, 5}, {0.0f, -1.0f, 1.0f}),
        PhysicsShape::Sphere({0, 0, 5}, 0.0f),
        PhysicsShape::Capsule({0, -1, 5}, {0, 1, 5}, -2.0f),
    };
    for (const PhysicsShape& shape : shapes) {
        // Clearing the world leaves the new collider as the only thing the ray can hit.
        world.Clear();
        log.Clear();
        ColliderDef def;
        def.shape = shape;
        ColliderId id = world.AddCollider(def);
        ASSERT_TRUE(world.IsValid(id));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("clamped"));
        PhysicsShape kept = world.GetShape(id);
        // Half extents have a minimum size only for the box; for the sphere and capsule it is
        // enough that none is negative. The radius below has to reach the minimum for all three
        // shapes.
        EXPECT_GE(std::min({kept.halfExtents.x, kept.halfExtents.y, kept.halfExtents.z}),
                  shape.type == ShapeType::Box ? PhysicsShape::MIN_SIZE : 0.0f);
        EXPECT_GE(kept.radius, PhysicsShape::MIN_SIZE);
        // Still a working collider.
        std::optional<RaycastHit> hit = world.Raycast({0, 0, 0}, {0, 0, 1});
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, id);
        EXPECT_TRUE(Finite(hit->normal));
    }
}

TEST_F(BadInputTest, ANonFiniteShapeIsRefused) {
    ColliderDef def;
    def.shape = PhysicsShape::Box({0, NaN, 0}, {1, 1, 1});
    EXPECT_TRUE(world.AddCollider(def).IsNull());
    def.shape = PhysicsShape::Sphere({0, 0, 0}, INF);
    EXPECT_TRUE(world.AddCollider(def).IsNull());
    // The shape is valid again, so layer 32 is the only reason left for a refusal.
    def.shape = PhysicsShape::Box({0, 0, 0}, {1, 1, 1});
    def.layer = 32;
    EXPECT_TRUE(world.AddCollider(def).IsNull());
    EXPECT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Count("refused"), 3);

    ColliderId box = AddBox({0, 0, 0}, {1, 1, 1});
    log.Clear();
    world.SetPose(box, {NaN, 0, 0}, glm::quat{});
    // The box stays where it was created, at the origin, with no part of the bad pose applied.
    EXPECT_EQ(world.GetShape(box).centre, glm::vec3(0.0f));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(BadInputTest, BadControllerAndBodySettingsNeverGiveNaN) {
    ControllerDef def;
    def.radius = 0.0f;
    def.height = -1.0f;
    def.skinWidth = -0.5f;
    def.slopeLimit = 120.0f;
    ControllerId runner = world.AddController(def);
    ASSERT_TRUE(world.IsValid(runner));
    // Four bad settings in one definition still give a single line.
    EXPECT_EQ(log.Lines().size(), 1u);
    AddGround();
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(Finite(Frame(runner, {0.0f, 0.0f, 8.0f})));

    log.Clear();
    BodyDef body;
    body.shape = PhysicsShape::Box({0, 2, 0}, {0, 0, 0});
    body.mass = 0.0f;
    body.restitution = 3.0f;
    BodyId piece = world.AddBody(body);
    ASSERT_TRUE(world.IsValid(piece));
    EXPECT_EQ(log.Lines().size(), 2u);  // the shape, then the settings
    // The blast centre is 0.5 m below the body and well within the 3 m radius, so the force
    // reaches it. With the mass given as 0, this is where an unclamped value would turn the
    // velocity infinite.
    world.AddExplosionForce(1000.0f, {0, 1.5f, 0}, 3.0f);
    for (int i = 0; i < 120; ++i) world.StepBodies(DT);
    EXPECT_TRUE(Finite(world.GetBodyVelocity(piece)));
    EXPECT_TRUE(Finite(world.GetBodyPose(piece).position));

    body.shape = PhysicsShape::Capsule({0, 0, 0}, {0, 1, 0}, 0.5f);
    // Mass and restitution are put back in range, so the capsule shape itself is what makes this
    // body refused. As a plain collider a capsule is accepted.
    body.mass = 1.0f;
    body.restitution = 0.2f;
    EXPECT_TRUE(world.AddBody(body).IsNull());
    // Spheres are accepted as bodies, which leaves the NaN velocity as the cause here.
    body.shape = PhysicsShape::Sphere({0, 0, 0}, 0.5f);
    body.velocity = {NaN, 0, 0};
    EXPECT_TRUE(world.AddBody(body).IsNull());
}

TEST_F(BadInputTest, BadStepsAndQueriesAreRefusedWithOneLineEach) {
    AddGround();
    BodyDef def;
    def.shape = PhysicsShape::Sphere({0, 2, 0}, 0.25f);
    BodyId ball = world.AddBody(def);
    for (float dt : {0.0f, -1.0f, NaN, INF}) {
        log.Clear();
        world.StepBodies(dt);
        // The ball hangs at y = 2 with nothing under it, so a step that ran in spite of its dt
        // would let it fall.
        EXPECT_EQ(world.GetBodyPose(ball).position, glm::vec3(0, 2, 0));
        EXPECT_EQ(log.Lines().size(), 1u);
    }
    log.Clear();
    EXPECT_FALSE(world.Raycast({NaN, 0, 0}, {0, -1, 0}).has_value());
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, 0, 0}).has_value());
    EXPECT_TRUE(world.OverlapSphere({0, 0, 0}, -1.0f).empty());
    world.AddExplosionForce(NaN, {0, 0, 0}, 5.0f);
    world.AddExplosionForce(10.0f, {0, 0, 0}, 0.0f);
    world.SetGravity({0, NaN, 0});
    // One line for each of the six calls since the clear: two raycasts, one overlap, two
    // explosions and one gravity change.
    EXPECT_EQ(log.Lines().size(), 6u);
    EXPECT_EQ(world.GetGravity(), glm::vec3(0.0f, -9.81f, 0.0f));
    // No step has succeeded and both explosions were refused, so the ball has gained no speed at
    // all.
    EXPECT_EQ(world.GetBodyVelocity(ball), glm::vec3(0.0f));
}

}  // namespace
}  // namespace droplet::test
