/*
 * Drives a capsule controller through small scenes made of boxes and checks where it ends up, what
 * it reports and which trigger events follow. Steady running goes through Frame or Run with a
 * velocity, while a single exact displacement goes straight to world.Move. The MoveResult tells
 * what happened during one move; the world is asked for the lasting state, such as position and
 * grounding. Trigger events are read by calling StepTriggers after the move. Positions are at the
 * feet, and the controller comes to rest about SKIN away from what stopped it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/physics/PhysicsShape.h"
#include "platform/physics/PhysicsFixture.h"

namespace droplet::test {
namespace {

constexpr glm::vec3 FORWARD{0.0f, 0.0f, 8.0f};

// The ground as one long box, or as tiles laid end to end (seams every tile).
class RunnerOnGround : public PhysicsFixture, public ::testing::WithParamInterface<float> {};

TEST_P(RunnerOnGround, RunsTenSecondsAtEightWithoutFallingOrSnagging) {
    const float tile = GetParam();
    // The centre lies half a tile ahead of z, so each box covers z to z + tile with its top at y =
    // 0. A tile of 120 gives one box from -10 to 110, and a tile of 2 gives 60 boxes with seams
    // between them.
    for (float z = -10.0f; z < 110.0f; z += tile) AddBox({0.0f, -0.5f, z + tile * 0.5f}, {10.0f, 0.5f, tile * 0.5f});
    ControllerId runner = AddRunner({0.0f, 0.5f, 0.0f});

    int frames = static_cast<int>(std::lround(10.0f / DT));
    for (int i = 0; i < frames; ++i) {
        MoveResult r = Frame(runner, FORWARD);
        glm::vec3 feet = world.GetControllerPosition(runner);
        ASSERT_GE(feet.y, -0.001f) << "fell into the ground at frame " << i;
        // The runner starts 0.5 m up, so the first 31 frames are left for it to drop and settle.
        // Sinking into the ground is checked from the first frame on.
        if (i > 30) {
            ASSERT_TRUE(r.grounded) << "lost the ground at frame " << i << ", z " << feet.z;
            // Catching on a seam would show as one short frame. Allowing a loss of only 1% finds
            // it, where the total distance could hide it.
            ASSERT_GE(r.displacement.z, 0.99f * FORWARD.z * DT) << "snagged at frame " << i << ", z " << feet.z;
            ASSERT_NEAR(r.velocity.z, FORWARD.z, 0.1f);
            ASSERT_LE(feet.y, SKIN + 0.01f);
        }
    }
    // 8 m/s for 10 seconds is 80 m.
    EXPECT_NEAR(world.GetControllerPosition(runner).z, 80.0f, 0.2f);
    // GoogleTest evaluates the message only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

INSTANTIATE_TEST_SUITE_P(Ground, RunnerOnGround, ::testing::Values(120.0f, 2.0f, 0.7f));

class CharacterMoveTest : public PhysicsFixture {};

TEST_F(CharacterMoveTest, StopsAtAWallAndReportsIt) {
    AddGround();
    ColliderId wall = AddWall(10.0f);
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});

    bool reported = false;
    ControllerHit hit;
    CollisionFlags flagsAtHit = COLLIDED_NONE;
    for (int i = 0; i < 180; ++i) {
        MoveResult r = Frame(runner, FORWARD);
        for (const ControllerHit& h : r.hits)
            if (h.collider == wall && !reported) {
                reported = true;
                hit = h;
                flagsAtHit = r.flags;
            }
    }
    ASSERT_TRUE(reported);
    // The normal points from the wall back towards the runner, against the direction of the move.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.moveDirection.z, 1.0f, 1e-3f);
    EXPECT_TRUE(flagsAtHit & COLLIDED_SIDES);
    EXPECT_TRUE(flagsAtHit & COLLIDED_BELOW);  // still on the ground

    float front = world.GetControllerPosition(runner).z + RADIUS;
    // The foremost point of the capsule must stop SKIN short of the face at z = 10, neither closer
    // nor more than a centimetre further back.
    EXPECT_LE(front, 10.0f - SKIN + 1e-3f);
    EXPECT_GE(front, 10.0f - SKIN - 0.01f);
    EXPECT_NEAR(world.GetControllerVelocity(runner).z, 0.0f, 1e-3f);
    EXPECT_TRUE(world.IsGrounded(runner));
}

TEST_F(CharacterMoveTest, SlidesAlongAWallHitAtAnAngle) {
    AddBox({0.0f, -0.5f, 0.0f}, {50.0f, 0.5f, 50.0f});
    ColliderId wall = AddBox({0.0f, 2.0f, 5.1f}, {50.0f, 2.0f, 0.1f});
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    // This is (4, 0, 6.93), which has a length of 8. The wall takes away the z part and leaves the
    // 4 m/s along x.
    const glm::vec3 velocity = 8.0f * glm::vec3(0.5f, 0.0f, std::sqrt(0.75f));  // 30 degrees off the wall normal

    bool reported = false;
    // Unlike ||, the |= operator evaluates its right side even when reported is already true, so
    // the runner moves in all 180 frames.
    for (int i = 0; i < 180; ++i) reported |= HitsCollider(Frame(runner, velocity), wall);
    MoveResult last = Frame(runner, velocity);

    glm::vec3 feet = world.GetControllerPosition(runner);
    EXPECT_TRUE(reported);
    EXPECT_LE(feet.z + RADIUS, 5.0f - SKIN + 1e-3f);
    // Along the wall the runner keeps its full sideways speed of 4 m/s.
    EXPECT_NEAR(last.velocity.x, 4.0f, 0.05f);
    EXPECT_NEAR(last.velocity.z, 0.0f, 0.05f);
    // The loop ran 180 frames and the last move adds one, hence 181. The distance along x must
    // come out as if the wall were not there.
    EXPECT_NEAR(feet.x, 4.0f * 181.0f * DT, 0.1f);
}

struct LedgeCase {
    float ledge;       // height of the ledge top, metres
    float stepOffset;  // the controller's
    bool climbs;
};
// GoogleTest finds this overload through the argument's namespace and uses it to describe a
// failing case; without it the struct would be printed as raw bytes.
void PrintTo(const LedgeCase& c, std::ostream* os) {
    *os << "ledge " << c.ledge << " step offset " << c.stepOffset << (c.climbs ? " climbs" : " blocks");
}

class LedgeTest : public PhysicsFixture, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(LedgeTest, StepsUpOnlyLedgesWithinTheStepOffset) {
    const LedgeCase c = GetParam();
    AddGround();
    // Half the height is used both as centre and as half extent, so the box stands on the ground:
    // a 0.3 m ledge spans y from 0 to 0.3.
    ColliderId ledge = AddBox({0.0f, c.ledge * 0.5f, 13.0f}, {10.0f, c.ledge * 0.5f, 10.0f});  // starts at z = 3
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f}, 0, c.stepOffset);

    bool touched = false;
    float highest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        touched |= HitsCollider(Frame(runner, FORWARD), ledge);
        highest = std::max(highest, world.GetControllerPosition(runner).y);
    }
    glm::vec3 feet = world.GetControllerPosition(runner);
    EXPECT_TRUE(touched);
    // Stepping up must not be visible as a hop. With a 0.15 m ledge and a 0.3 m offset, the runner
    // may reach about 0.15 plus the skin, not 0.3.
    EXPECT_LE(highest, c.ledge + SKIN + 0.02f) << "went higher than the ledge";
    if (c.climbs) {
        EXPECT_GT(feet.z, 10.0f);
        EXPECT_GE(feet.y, c.ledge - 1e-3f);
        EXPECT_TRUE(world.IsGrounded(runner));
    } else {
        EXPECT_LE(feet.z + RADIUS, 3.0f);
        EXPECT_LT(feet.y, 0.1f);
    }
}

// The 0.3 m ledge appears with offsets of 0.4 and 0.2 and a different outcome, so the offset must
// decide and not the height alone.
INSTANTIATE_TEST_SUITE_P(Heights, LedgeTest,
                         ::testing::Values(LedgeCase{0.3f, 0.4f, true}, LedgeCase{0.6f, 0.4f, false},
                                           LedgeCase{0.3f, 0.2f, false}, LedgeCase{0.15f, 0.3f, true},
                                           LedgeCase{0.45f, 0.5f, true}));

struct SlopeCase {
    float degrees;
    bool climbs;  // with the default 45 degree slope limit
};
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.degrees << " degrees" << (c.climbs ? " climbs" : " blocks"); }

class SlopeTest : public PhysicsFixture, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(SlopeTest, ClimbsOnlySlopesWithinTheLimit) {
    const SlopeCase c = GetParam();
    AddGround();
    // A ramp whose surface starts at z = 3 on the ground and rises towards +z.
    const float angle = glm::radians(c.degrees);
    // The minus sign matters: a negative turn about x lifts the +z end, so along becomes (0, sin,
    // cos) of the angle.
    const glm::quat tilt = glm::angleAxis(-angle, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 up = tilt * glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::vec3 along = tilt * glm::vec3(0.0f, 0.0f, 1.0f);
    // The box is placed from its lower top edge at z = 3: down half its thickness along its own
    // up, then forward half its length along the slope. That puts the start of the surface exactly
    // at ground level.
    AddBox(glm::vec3(0.0f, 0.0f, 3.0f) - up * 0.5f + along * 10.0f, {10.0f, 0.5f, 10.0f}, 0, false, tilt);
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});

    Run(runner, FORWARD, 2.0f);
    glm::vec3 feet = world.GetControllerPosition(runner);
    if (c.climbs) {
        EXPECT_GT(feet.y, 2.0f);
        EXPECT_TRUE(world.IsGrounded(runner));
    } else {
        // A small rise is tolerated where the round bottom of the capsule meets the ramp, but the
        // feet must stay in front of z = 3.
        EXPECT_LT(feet.y, 0.3f);
        EXPECT_LT(feet.z, 3.0f);
    }
}

// 40 and 50 degrees lie on either side of the 45 degree limit.
INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest,
                         ::testing::Values(SlopeCase{20.0f, true}, SlopeCase{40.0f, true}, SlopeCase{50.0f, false},
                                           SlopeCase{70.0f, false}));

struct Direction {
    const char* name;
    glm::vec3 value;
};
void PrintTo(const Direction& d, std::ostream* os) { *os << d.name; }

// A 10 m move in one frame, in the air, towards a 0.2 m wall or trigger 5 m away.
class FastMoveTest : public PhysicsFixture, public ::testing::WithParamInterface<Direction> {
protected:
    // The capsule's reach from its centre along unit `dir` (2 m tall, radius 0.5).
    static float Reach(glm::vec3 dir) { return RADIUS + 0.5f * std::abs(dir.y); }
    // The near face is 5 m from the given centre, because the box is placed 5.1 m away with a half
    // thickness of 0.1. The rotation lays the thin y axis along dir, so the capsule meets the
    // broad side.
    ColliderId AddSlab(glm::vec3 centre, glm::vec3 dir, bool trigger) {
        ColliderDef def;
        def.shape = PhysicsShape::Box(centre + dir * (5.0f + 0.1f), {3.0f, 0.1f, 3.0f}, RotationFromUp(dir));
        def.isTrigger = trigger;
        return world.AddCollider(def);
    }
};

TEST_P(FastMoveTest, DoesNotPassAThinWall) {
    const glm::vec3 dir = glm::normalize(GetParam().value);
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    // The position is at the feet, and half the capsule's 2 m height leads to its centre, from
    // which the slab is measured.
    const glm::vec3 centre = world.GetControllerPosition(runner) + glm::vec3(0.0f, 1.0f, 0.0f);
    ColliderId wall = AddSlab(centre, dir, false);

    MoveResult r = world.Move(runner, dir * 10.0f, DT);
    float travelled = glm::dot(r.displacement, dir);
    EXPECT_TRUE(HitsCollider(r, wall));
    // Going forward the capsule reaches 0.5 m from its centre, so it may travel 4.5 m less the
    // skin. Going straight down it reaches 1 m, which leaves 4 m less the skin.
    EXPECT_LE(travelled, 5.0f - Reach(dir) - SKIN + 1e-3f);
    EXPECT_GE(travelled, 5.0f - Reach(dir) - SKIN - 0.02f);
}

TEST_P(FastMoveTest, DoesNotMissAThinTrigger) {
    const glm::vec3 dir = glm::normalize(GetParam().value);
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    const glm::vec3 centre = world.GetControllerPosition(runner) + glm::vec3(0.0f, 1.0f, 0.0f);
    ColliderId trigger = AddSlab(centre, dir, true);
    // A step before the move settles the state after setup, so the events read later belong to the
    // move.
    world.StepTriggers();

    MoveResult r = world.Move(runner, dir * 10.0f, DT);
    EXPECT_NEAR(glm::length(r.displacement), 10.0f, 1e-3f);
    const std::vector<TriggerEvent>& events = world.StepTriggers();
    // The capsule is outside the trigger both before and after the move. Comparing end positions
    // would report nothing, so the path between them has to count, with Enter ahead of Exit in the
    // same step.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, TriggerEventType::Enter);
    EXPECT_EQ(events[1].type, TriggerEventType::Exit);
    for (const TriggerEvent& e : events) {
        EXPECT_EQ(e.trigger, trigger);
        EXPECT_EQ(e.other, world.GetControllerCollider(runner));
    }
    EXPECT_TRUE(world.StepTriggers().empty());
}

INSTANTIATE_TEST_SUITE_P(Directions, FastMoveTest,
                         ::testing::Values(Direction{"forward", {0, 0, 1}}, Direction{"left", {-1, 0, 0}},
                                           Direction{"diagonal", {1, 0, 1}}, Direction{"down", {0, -1, 0}},
                                           Direction{"up and across", {0.3f, 0.4f, 1.0f}}));

TEST_F(CharacterMoveTest, IgnoredLayersAreNeitherHitNorTriggeredUntilRestored) {
    AddGround();
    // The trigger's lower side is at y = 0.1, clear of the ground, and it spans z from 2.5 to 3.5,
    // so the runner passes through it before it meets the wall at 8.
    ColliderId trigger = AddTrigger({0.0f, 2.1f, 3.0f}, {10.0f, 2.0f, 0.5f}, 9);
    ColliderId wall = AddWall(8.0f, 0.2f, 9);
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f}, 8);

    auto runOnce = [&](int& wallReports, int& triggerEvents) {
        // The second run jumps back from beyond z = 12 across the trigger. The exact count of two
        // events further down relies on this repositioning not being treated as a path.
        world.SetControllerPosition(runner, {0.0f, 0.0f, 0.0f});
        wallReports = triggerEvents = 0;
        for (int i = 0; i < 120; ++i) {
            // Events are read before the frame's move, so they belong to the move of the previous
            // pass.
            for (const TriggerEvent& e : world.StepTriggers())
                triggerEvents += e.trigger == trigger && e.other == world.GetControllerCollider(runner);
            wallReports += HitsCollider(Frame(runner, FORWARD), wall);
        }
    };

    PhysicsWorld::IgnoreLayerCollision(8, 9);
    // The pair is read back in swapped order: ignoring 8 with 9 also means ignoring 9 with 8.
    EXPECT_TRUE(PhysicsWorld::GetIgnoreLayerCollision(9, 8));
    int wallReports = 0, triggerEvents = 0;
    runOnce(wallReports, triggerEvents);
    // Getting beyond z = 12 is possible only by passing through the wall at 8.
    EXPECT_GT(world.GetControllerPosition(runner).z, 12.0f);
    EXPECT_EQ(wallReports, 0);
    EXPECT_EQ(triggerEvents, 0);

    PhysicsWorld::IgnoreLayerCollision(8, 9, false);
    EXPECT_FALSE(PhysicsWorld::GetIgnoreLayerCollision(8, 9));
    runOnce(wallReports, triggerEvents);
    EXPECT_LE(world.GetControllerPosition(runner).z + RADIUS, 8.0f);
    EXPECT_GT(wallReports, 0);
    EXPECT_EQ(triggerEvents, 2);  // entered and left
}

TEST_F(CharacterMoveTest, TheLayerTableOutlivesTheWorld) {
    {
        // The pair is set while this world exists, and the world is gone before the second one is
        // made. The setting can only survive because it belongs to the class and not to an object.
        PhysicsWorld first;
        PhysicsWorld::IgnoreLayerCollision(3, 4);
    }
    PhysicsWorld second;
    ControllerDef def;
    def.layer = 3;
    ControllerId runner = second.AddController(def);
    ColliderDef wall;
    wall.shape = PhysicsShape::Box({0.0f, 1.0f, 2.0f}, {5.0f, 2.0f, 0.1f});
    wall.layer = 4;
    second.AddCollider(wall);
    EXPECT_TRUE(PhysicsWorld::GetIgnoreLayerCollision(4, 3));
    // The near face of the wall is at z = 1.9, so travelling the full 5 m proves that the second
    // world uses the table.
    EXPECT_NEAR(second.Move(runner, {0.0f, 0.0f, 5.0f}, DT).displacement.z, 5.0f, 1e-4f);
}

TEST_F(CharacterMoveTest, ReportsGroundAndCeilingFlags) {
    AddGround();
    ColliderId ceiling = AddBox({0.0f, 2.6f, 0.0f}, {5.0f, 0.1f, 5.0f});  // underside at 2.5
    ControllerId runner = AddRunner({0.0f, 0.3f, 0.0f});

    MoveResult down = world.Move(runner, {0.0f, -1.0f, 0.0f}, DT);
    // The whole flag value is compared, so a stray side contact on flat ground would also fail.
    EXPECT_EQ(down.flags, COLLIDED_BELOW);
    EXPECT_TRUE(down.grounded);
    EXPECT_NEAR(world.GetControllerPosition(runner).y, SKIN, 1e-3f);

    MoveResult up = world.Move(runner, {0.0f, 2.0f, 0.0f}, DT);
    EXPECT_EQ(up.flags, COLLIDED_ABOVE);
    EXPECT_FALSE(up.grounded);
    EXPECT_TRUE(HitsCollider(up, ceiling));
    // The head is 2 m above the feet. It starts a little over 2 m up and is asked to rise 2 m
    // more, but must stop SKIN below the ceiling at 2.5.
    EXPECT_NEAR(world.GetControllerPosition(runner).y + 2.0f, 2.5f - SKIN, 1e-3f);
    // The velocity comes from the distance really covered, not from the 2 m asked for.
    EXPECT_NEAR(up.velocity.y, up.displacement.y / DT, 1e-3f);

    // The world box follows the capsule.
    Aabb box = world.GetControllerBounds(runner);
    EXPECT_NEAR(box.max.y, 2.5f - SKIN, 1e-3f);
    EXPECT_NEAR(box.min.x, -RADIUS, 1e-3f);
}

TEST_F(CharacterMoveTest, ControllersBlockEachOther) {
    ControllerId a = AddRunner({0.0f, 0.0f, 0.0f});
    ControllerId b = AddRunner({0.0f, 0.0f, 3.0f});
    MoveResult r = world.Move(a, {0.0f, 0.0f, 5.0f}, DT);
    EXPECT_TRUE(HitsCollider(r, world.GetControllerCollider(b)));
    // The centres stay two radii and a single skin apart: from 3 m away the first controller
    // advances 2 m less SKIN. The gap is not doubled although both are controllers.
    EXPECT_NEAR(world.GetControllerPosition(a).z, 3.0f - 2.0f * RADIUS - SKIN, 1e-3f);
}

}  // namespace
}  // namespace droplet::test
