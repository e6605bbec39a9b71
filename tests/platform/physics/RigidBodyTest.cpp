/*
 * Pushes, drops and slides rigid bodies in the world that PhysicsFixture supplies, and compares
 * velocity, position and sleep state with figures worked out by hand. A test adds colliders and
 * bodies, applies a force or runs StepBodies a fixed number of times, then reads the result back
 * by BodyId. The parameterised explosion cases read velocity straight after the push, with gravity
 * off; the ground scenes need enough steps for pieces to come to rest. Sleep state matters there,
 * because a resting piece has to wake when it is pushed or loses its support.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/Random.h"
#include "platform/physics/PhysicsFixture.h"

namespace droplet::test {
namespace {

class RigidBodyTest : public PhysicsFixture {
protected:
    BodyId AddPiece(const PhysicsShape& shape, float mass = 1.0f, glm::vec3 velocity = glm::vec3(0.0f)) {
        BodyDef def;
        def.shape = shape;
        def.mass = mass;
        def.velocity = velocity;
        return world.AddBody(def);
    }
    // Lowest point of a body's shape, world y.
    float Lowest(BodyId id, const PhysicsShape& shape) {
        // Position and rotation come from the world and just the type and size from shape, so the
        // shape a body was created with still serves after it has moved.
        BodyPose pose = world.GetBodyPose(id);
        if (shape.type == ShapeType::Sphere) return pose.position.y - shape.radius;
        glm::mat3 r = glm::mat3_cast(pose.rotation);
        // Column r[k] is the box's k-th axis in world space, so summing the absolute y parts,
        // scaled by the half extents, gives the half height for any turn. A 0.2 cube turned 45
        // degrees about z reaches 0.707 * 0.2 + 0.707 * 0.2 = 0.283.
        float extent = std::abs(r[0].y) * shape.halfExtents.x + std::abs(r[1].y) * shape.halfExtents.y +
                       std::abs(r[2].y) * shape.halfExtents.z;
        return pose.position.y - extent;
    }
};

struct ExplosionCase {
    float force, mass, distance, radius, upwards;
};
void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << "force " << c.force << " mass " << c.mass << " at " << c.distance << " of " << c.radius << " up "
        << c.upwards;
}

class ExplosionTest : public RigidBodyTest, public ::testing::WithParamInterface<ExplosionCase> {
protected:
    const glm::vec3 centre{1.0f, 2.0f, 3.0f};
    // The direction is horizontal and normalised, so the body's centre lies exactly c.distance
    // from the explosion centre.
    glm::vec3 Offset(const ExplosionCase& c) const { return glm::normalize(glm::vec3(2.0f, 0.0f, 1.0f)) * c.distance; }
    // The speed a push gives at the offset: force over one 0.02 s step,
    // falling off to zero at the radius, away from a point below the centre.
    void ExpectPush(glm::vec3 v, const ExplosionCase& c) const {
        // A body exactly at the radius counts as outside and must not move at all. Returning here
        // also keeps the zero velocity away from the normalize below.
        if (c.distance >= c.radius) {
            EXPECT_EQ(v, glm::vec3(0.0f));
            return;
        }
        // The falloff uses the distance from the real centre; upwards changes just the direction.
        // Force 100 on mass 2 at 3 of 5 gives 100 * 0.4 * 0.02 / 2 = 0.4 m/s, lifted or not.
        const float expected = c.force * (1.0f - c.distance / c.radius) * 0.02f / c.mass;
        EXPECT_NEAR(glm::length(v), expected, 1e-5f);
        // At distance 3 with 1.5 up, the vector is sqrt(9 + 2.25) = 3.354 long, so its y part is
        // 1.5 / 3.354 = 0.447.
        const glm::vec3 away = glm::normalize(Offset(c) + glm::vec3(0.0f, c.upwards, 0.0f));
        EXPECT_NEAR(glm::length(glm::normalize(v) - away), 0.0f, 1e-4f);
    }
};

TEST_P(ExplosionTest, SpeedFallsOffLinearlyToTheRadius) {
    const ExplosionCase c = GetParam();
    world.SetGravity(glm::vec3(0.0f));
    BodyId piece = AddPiece(PhysicsShape::Box(centre + Offset(c), glm::vec3(0.2f)), c.mass);
    world.AddExplosionForce(c.force, centre, c.radius, c.upwards);
    // No step runs in between, so the push has to change the velocity at once.
    ExpectPush(world.GetBodyVelocity(piece), c);
}

TEST_P(ExplosionTest, APushOnOneBodyGivesTheSameSpeedAndLeavesTheOthers) {
    const ExplosionCase c = GetParam();
    world.SetGravity(glm::vec3(0.0f));
    BodyId piece = AddPiece(PhysicsShape::Box(centre + Offset(c), glm::vec3(0.2f)), c.mass);
    // Mirrored through the centre, the bystander is as far away as the piece, so a push on the
    // whole world would move it too wherever it moves the piece.
    BodyId bystander = AddPiece(PhysicsShape::Box(centre - Offset(c), glm::vec3(0.2f)), c.mass);
    world.AddExplosionForce(piece, c.force, centre, c.radius, c.upwards);
    ExpectPush(world.GetBodyVelocity(piece), c);
    EXPECT_EQ(world.GetBodyVelocity(bystander), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplosionTest,
                         ::testing::Values(ExplosionCase{100.0f, 2.0f, 2.0f, 5.0f, 0.0f},   // 0.6 m/s
                                           ExplosionCase{50.0f, 0.5f, 1.0f, 4.0f, 0.0f},    // 1.5 m/s
                                           ExplosionCase{800.0f, 1.0f, 0.5f, 10.0f, 0.0f},  // 15.2 m/s
                                           ExplosionCase{100.0f, 2.0f, 3.0f, 5.0f, 1.5f},   // lifted
                                           ExplosionCase{100.0f, 2.0f, 5.0f, 5.0f, 0.0f},   // at the radius
                                           ExplosionCase{100.0f, 2.0f, 7.0f, 5.0f, 0.0f}));  // beyond

TEST_F(RigidBodyTest, AnExplosionBeyondItsRadiusLeavesSleepersAsleep) {
    AddGround();
    BodyId near = AddPiece(PhysicsShape::Box({0.0f, 0.2f, 0.0f}, glm::vec3(0.2f)));
    BodyId far = AddPiece(PhysicsShape::Box({8.0f, 0.2f, 0.0f}, glm::vec3(0.2f)));
    for (int i = 0; i < 120; ++i) world.StepBodies(DT);
    // Both must be asleep first, or the checks after the explosion would say nothing about waking.
    ASSERT_FALSE(world.IsAwake(near));
    ASSERT_FALSE(world.IsAwake(far));
    const BodyPose before = world.GetBodyPose(far);
    // From this centre the near box is about 1.02 away and the far one about 8.06, beyond the
    // radius of 5. The centre lies behind the near box in z, so the push sends it towards positive
    // z.
    world.AddExplosionForce(200.0f, {0.0f, 0.0f, -1.0f}, 5.0f);
    EXPECT_TRUE(world.IsAwake(near));
    EXPECT_FALSE(world.IsAwake(far));
    for (int i = 0; i < 10; ++i) world.StepBodies(DT);
    // Exact equality holds because a sleeper is not moved at all, not even by rounding.
    EXPECT_EQ(world.GetBodyPose(far).position, before.position);
    EXPECT_GT(world.GetBodyPose(near).position.z, 0.05f);
}

TEST_F(RigidBodyTest, PiecesFallAndComeToRestOnTheGround) {
    AddBox({0.0f, -0.5f, 0.0f}, {30.0f, 0.5f, 30.0f});
    // A fixed seed, so that a failing arrangement can be run again.
    Random random(7);
    std::vector<std::pair<BodyId, PhysicsShape>> pieces;
    for (int i = 0; i < 24; ++i) {
        // Seven columns 3 m apart, then the next row: piece 9 has i % 7 = 2 and i / 7 = 1, so it
        // starts at x -3, z -3. The largest box reaches about 0.69 from its centre, so neighbours
        // start apart.
        glm::vec3 at(-9.0f + 3.0f * (i % 7), random.Range(0.6f, 3.0f), -6.0f + 3.0f * (i / 7));
        glm::quat turn = glm::normalize(glm::quat(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                                                  random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)));
        PhysicsShape shape = i % 3 == 2 ? PhysicsShape::Sphere(at, random.Range(0.1f, 0.4f))
                                        : PhysicsShape::Box(at,
                                                            {random.Range(0.05f, 0.4f), random.Range(0.05f, 0.4f),
                                                             random.Range(0.05f, 0.4f)},
                                                            turn);
        glm::vec3 velocity(random.Range(-2.0f, 2.0f), random.Range(-1.0f, 3.0f), random.Range(-2.0f, 2.0f));
        pieces.push_back({AddPiece(shape, random.Range(0.2f, 3.0f), velocity), shape});
    }

    auto settle = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            world.StepBodies(DT);
            // Pieces in motion may dip 0.05 into the ground; the limits after the loop are
            // tighter. A failed ASSERT leaves the lambda, not the whole test.
            for (auto& [id, shape] : pieces) ASSERT_GE(Lowest(id, shape), -0.05f) << "sinking at frame " << i;
        }
        for (auto& [id, shape] : pieces) {
            EXPECT_FALSE(world.IsAwake(id));
            EXPECT_GE(Lowest(id, shape), -0.01f);  // not sunk
            EXPECT_LE(Lowest(id, shape), 0.02f);   // resting on the ground, not floating
        }
    };
    settle(6.0f);
    // Blown about, they settle again.
    world.AddExplosionForce(150.0f, {0.0f, -0.5f, 0.0f}, 12.0f, 1.0f);
    // The farthest starting place, x -9 and z -6, is about 10.8 from the centre, inside the radius
    // of 12, so the blast is expected to reach every piece.
    for (auto& [id, shape] : pieces) EXPECT_TRUE(world.IsAwake(id));
    settle(10.0f);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(RigidBodyTest, RestitutionMakesPiecesBounce) {
    AddGround();
    float peaks[2] = {};
    const float restitutions[2] = {0.0f, 0.8f};
    for (int k = 0; k < 2; ++k) {
        BodyDef def;
        def.shape = PhysicsShape::Sphere({3.0f * k, 2.25f, 0.0f}, 0.25f);
        def.restitution = restitutions[k];
        BodyId ball = world.AddBody(def);
        bool bounced = false;
        for (int i = 0; i < 150; ++i) {
            world.StepBodies(DT);
            // Latched at the first upward speed, so the height the ball was dropped from does not
            // count as its peak. A ball that does not rise keeps a peak of 0.
            bounced |= world.GetBodyVelocity(ball).y > 0.0f;
            if (bounced) peaks[k] = std::max(peaks[k], world.GetBodyPose(ball).position.y - 0.25f);
        }
    }
    EXPECT_LT(peaks[0], 0.03f);
    // A 2 m drop at restitution 0.8 comes back about 0.64 * 2 m high.
    EXPECT_GT(peaks[1], 1.0f);
    EXPECT_LT(peaks[1], 1.4f);
}

TEST_F(RigidBodyTest, FrictionStopsASlidingBox) {
    AddGround();
    float slid[2] = {};
    const float frictions[2] = {0.5f, 0.0f};
    for (int k = 0; k < 2; ++k) {
        BodyDef def;
        def.shape = PhysicsShape::Box({4.0f * k, 0.25f, 0.0f}, {0.25f, 0.25f, 0.25f});
        def.friction = frictions[k];
        def.velocity = {0.0f, 0.0f, 3.0f};
        BodyId box = world.AddBody(def);
        for (int i = 0; i < 120; ++i) world.StepBodies(DT);
        // Both boxes start at z 0, so the final z is the distance slid. The expected figure below
        // takes v = 3, mu = 0.5 and g = 9.81.
        slid[k] = world.GetBodyPose(box).position.z;
    }
    // v^2 / (2 mu g) = 0.92 m.
    EXPECT_NEAR(slid[0], 0.92f, 0.15f);
    EXPECT_GT(slid[1], 5.5f);
}

TEST_F(RigidBodyTest, TheLayerTableLetsPiecesFallThrough) {
    ColliderId ground = AddGround();
    world.SetLayer(ground, 11);
    BodyDef def;
    def.shape = PhysicsShape::Sphere({0.0f, 1.0f, 0.0f}, 0.25f);
    def.layer = 10;
    BodyId ball = world.AddBody(def);
    // The pair is set after ground and ball exist, so the table has to be honoured when bodies are
    // stepped, not just when they are added.
    PhysicsWorld::IgnoreLayerCollision(10, 11);
    for (int i = 0; i < 60; ++i) world.StepBodies(DT);
    EXPECT_LT(world.GetBodyPose(ball).position.y, -2.0f);
}

TEST_F(RigidBodyTest, ASleeperWakesWhenItsGroundGoes) {
    ColliderId plank = AddBox({0.0f, -0.1f, 0.0f}, {1.0f, 0.1f, 1.0f});
    // The top of this lower floor is at y -5, so the piece should end with its centre at -4.8.
    AddBox({0.0f, -5.5f, 0.0f}, {10.0f, 0.5f, 10.0f});
    BodyId piece = AddPiece(PhysicsShape::Box({0.0f, 0.2f, 0.0f}, glm::vec3(0.2f)));
    for (int i = 0; i < 120; ++i) world.StepBodies(DT);
    ASSERT_FALSE(world.IsAwake(piece));
    world.RemoveCollider(plank);
    // Checked before any step: removing the collider must itself wake the piece, or it would go on
    // sleeping in mid-air.
    EXPECT_TRUE(world.IsAwake(piece));
    for (int i = 0; i < 120; ++i) world.StepBodies(DT);
    EXPECT_NEAR(world.GetBodyPose(piece).position.y, -5.0f + 0.2f, 0.02f);
}

}  // namespace
}  // namespace droplet::test
