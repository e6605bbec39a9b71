/*
 * Checks the enter and exit events that StepTriggers returns as runners, plain colliders and
 * bodies come into and out of trigger boxes. Each call reports what has changed since the one
 * before, so the tests alternate it with something that moves: Frame, Move, SetPose or StepBodies.
 * An overlap that ends by movement gives an exit, while one that ends because a party was removed
 * or its trigger disabled gives nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/PhysicsFixture.h"

namespace droplet::test {
namespace {

// Triggers here float a little above the ground: the ground is a collider
// too, and a trigger touching it would report it.
class TriggerEventTest : public PhysicsFixture {
protected:
    // Runs frames the way the game does (trigger step first, then the move)
    // and writes the trigger's events as a string: E for enter, X for exit.
    std::string RunThrough(ControllerId runner, ColliderId trigger, glm::vec3 velocity, int frames) {
        std::string seen;
        for (int i = 0; i < frames; ++i) {
            for (const TriggerEvent& e : world.StepTriggers()) {
                if (e.trigger != trigger) continue;
                // Events of other triggers are skipped, but anything except the runner inside this
                // trigger fails the test, so scenes must keep other colliders out of it.
                EXPECT_EQ(e.other, world.GetControllerCollider(runner));
                seen += e.type == TriggerEventType::Enter ? 'E' : 'X';
            }
            // The move comes after the trigger step, so whatever the last frame causes is seen by
            // the next StepTriggers call, not by this run.
            Frame(runner, velocity);
        }
        return seen;
    }
};

TEST_F(TriggerEventTest, EnterFiresOncePerEntryAndExitOnLeaving) {
    AddGround();
    // The box spans y 0.1 to 2.1 and z 4 to 6, clear of the ground and ahead of the runner.
    ColliderId pickup = AddTrigger({0.0f, 1.1f, 5.0f}, {1.0f, 1.0f, 1.0f});
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});

    // Walking slowly, the capsule spends about 30 frames inside.
    std::string events = RunThrough(runner, pickup, {0.0f, 0.0f, 4.0f}, 150);
    EXPECT_EQ(events, "EX");
    events = RunThrough(runner, pickup, {0.0f, 0.0f, -4.0f}, 150);
    EXPECT_EQ(events, "EX");
}

TEST_F(TriggerEventTest, StandingInsideRaisesNothingMore) {
    AddGround();
    ColliderId zone = AddTrigger({0.0f, 2.05f, 0.0f}, {3.0f, 2.0f, 3.0f});
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(RunThrough(runner, zone, {0.0f, 0.0f, 0.0f}, 60), "E");
    // Walking about inside must be as quiet as standing: the first run already reported this pair,
    // and at 0.5 m/s the edge 3 m away is 6 s off.
    EXPECT_EQ(RunThrough(runner, zone, {0.5f, 0.0f, 0.0f}, 60), "");
}

TEST_F(TriggerEventTest, ARemovedColliderRaisesNoEvent) {
    AddGround();
    ColliderId zone = AddTrigger({0.0f, 2.05f, 0.0f}, {3.0f, 2.0f, 3.0f});
    // The crate spans y 0.2 to 0.8, so it lies inside the zone without touching the ground.
    ColliderId crate = AddBox({1.0f, 0.5f, 1.0f}, {0.3f, 0.3f, 0.3f});

    // A solid collider inside a trigger is an overlap like any other.
    const std::vector<TriggerEvent>& first = world.StepTriggers();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].type, TriggerEventType::Enter);
    EXPECT_EQ(first[0].trigger, zone);
    EXPECT_EQ(first[0].other, crate);

    world.RemoveCollider(crate);
    EXPECT_TRUE(world.StepTriggers().empty());
    // A second step shows that the exit is dropped, not merely put off.
    EXPECT_TRUE(world.StepTriggers().empty());

    // The trigger itself removed while a controller stands in it.
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(world.StepTriggers().size(), 1u);
    world.RemoveCollider(zone);
    Frame(runner, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(world.StepTriggers().empty());
}

TEST_F(TriggerEventTest, APassageIsForgottenWhenTheTriggerGoesBeforeTheStep) {
    ColliderId coin = AddTrigger({0.0f, 1.0f, 5.0f}, {0.5f, 0.5f, 0.1f});
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    // This step settles the starting state, with the runner outside, so the move that follows is
    // the one thing that could raise an event.
    world.StepTriggers();
    world.Move(runner, {0.0f, 0.0f, 10.0f}, DT);
    // Removed between the move and the step, so anything the move noted about the coin must go
    // with it.
    world.RemoveCollider(coin);
    EXPECT_TRUE(world.StepTriggers().empty());
}

TEST_F(TriggerEventTest, ARemovedControllerOrBodyRaisesNoExit) {
    AddGround();
    AddTrigger({0.0f, 2.05f, 0.0f}, {3.0f, 2.0f, 3.0f});
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    BodyDef def;
    def.shape = PhysicsShape::Sphere({2.0f, 0.3f, 0.0f}, 0.3f);
    BodyId body = world.AddBody(def);
    // Two entries, one for the runner and one for the body.
    EXPECT_EQ(world.StepTriggers().size(), 2u);
    world.RemoveController(runner);
    world.RemoveBody(body);
    EXPECT_TRUE(world.StepTriggers().empty());
}

TEST_F(TriggerEventTest, ColliderMovedIntoAndOutOfATrigger) {
    // The hole spans y -2 to 0, where a ground would overlap it, so this scene has none.
    ColliderId hole = AddTrigger({0.0f, -1.0f, 10.0f}, {1.5f, 1.0f, 1.0f});
    ColliderId plank = AddBox({0.0f, 0.0f, 0.0f}, {1.0f, 0.1f, 0.5f});
    EXPECT_TRUE(world.StepTriggers().empty());

    world.SetPose(plank, {0.0f, -0.5f, 10.0f}, glm::quat{});
    const std::vector<TriggerEvent>& in = world.StepTriggers();
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].type, TriggerEventType::Enter);
    EXPECT_EQ(in[0].trigger, hole);
    EXPECT_EQ(in[0].other, plank);

    world.SetPose(plank, {0.0f, -0.5f, 20.0f}, glm::quat{});
    const std::vector<TriggerEvent>& out = world.StepTriggers();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, TriggerEventType::Exit);
}

TEST_F(TriggerEventTest, AFallingBodyEntersAndLeaves) {
    AddGround();
    // The zone spans y 2.5 to 3.5. With radius 0.2, the ball enters when its centre drops below
    // 3.7 and leaves below 2.3, before it reaches the ground.
    ColliderId zone = AddTrigger({0.0f, 3.0f, 0.0f}, {2.0f, 0.5f, 2.0f});
    BodyDef def;
    def.shape = PhysicsShape::Sphere({0.0f, 5.0f, 0.0f}, 0.2f);
    BodyId body = world.AddBody(def);
    std::string seen;
    for (int i = 0; i < 120; ++i) {
        for (const TriggerEvent& e : world.StepTriggers())
            if (e.trigger == zone && e.other == world.GetBodyCollider(body))
                seen += e.type == TriggerEventType::Enter ? 'E' : 'X';
        world.StepBodies(DT);
    }
    EXPECT_EQ(seen, "EX");
}

TEST_F(TriggerEventTest, DisablingATriggerDropsItsPairsSilently) {
    AddGround();
    ColliderId zone = AddTrigger({0.0f, 2.05f, 0.0f}, {3.0f, 2.0f, 3.0f});
    ControllerId runner = AddRunner({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(world.StepTriggers().size(), 1u);
    world.SetEnabled(zone, false);
    EXPECT_TRUE(world.StepTriggers().empty());
    world.SetEnabled(zone, true);  // back on with the runner inside: a fresh entry
    Frame(runner, {0.0f, 0.0f, 0.0f});
    const std::vector<TriggerEvent>& again = world.StepTriggers();
    ASSERT_EQ(again.size(), 1u);
    // An Enter here shows that disabling forgets the pair instead of pausing it; a remembered pair
    // would give no event.
    EXPECT_EQ(again[0].type, TriggerEventType::Enter);
}

}  // namespace
}  // namespace droplet::test
