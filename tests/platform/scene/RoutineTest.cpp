/*
 * Checks when coroutines started on a component resume, and what ends them early. Walker's
 * routines note each step with its frame number and count their live frames; the tests start them,
 * step the world and compare the notes, the live count and the world's own count of routines.
 * Those counts show that a finished or stopped routine has also given up its frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {
namespace {

// Routines that note each step, with the frame it ran in.
class Walker : public Component {
public:
    std::vector<std::string> steps;
    int alive = 0;  // routine frames not yet destroyed

    // Counts its own frame's lifetime, so a leaked frame shows.
    struct Alive {
        int& n;
        explicit Alive(int& count) : n(count) { ++n; }
        ~Alive() { --n; }
    };

    Routine Frames(int count) {
        // A local of the coroutine, so it is destroyed both when the body finishes and when a
        // suspended frame is thrown away; either way the count drops.
        Alive a(alive);
        for (int i = 0; i < count; ++i) {
            Note("frame" + std::to_string(i));
            co_await NextFrame{};
        }
        Note("framesDone");
    }
    Routine Seconds(float s) {
        Alive a(alive);
        Note("wait");
        co_await WaitForSeconds{s};
        Note("waited");
    }
    Routine Outer() {
        Alive a(alive);
        Note("outer");
        // Seconds runs to its own wait inside this one, so both notes come out at the start and
        // both routines end in the same frame, 30 for 0.5 s.
        co_await Seconds(0.5f);
        Note("outerDone");
    }
    Routine Forever() {
        Alive a(alive);
        while (true) co_await NextFrame{};
    }
    void Note(const std::string& s) { steps.push_back(s + "@" + std::to_string(world().time.frameCount())); }
};

class RoutineTest : public EngineWorld {
protected:
    Walker* MakeWalker() {
        GameObject* o = world().CreateGameObject("walker");
        return o->AddComponent<Walker>();
    }
    using V = std::vector<std::string>;
};

TEST_F(RoutineTest, StartingRunsToTheFirstWaitAndANextFrameWaitResumesEachFrame) {
    StepFrames(1);  // frame 1
    Walker* w = MakeWalker();
    w->StartCoroutine(w->Frames(2));
    EXPECT_EQ(w->steps, (V{"frame0@1"}));
    StepFrames(2);
    // Two loop passes mean two waits, so framesDone comes one frame after the last pass.
    EXPECT_EQ(w->steps, (V{"frame0@1", "frame1@2", "framesDone@3"}));
    EXPECT_EQ(w->alive, 0);
    EXPECT_EQ(world().routines.Count(), 0u);
}

TEST_F(RoutineTest, ASecondsWaitResumesOnTheFirstFrameThatReachesIt) {
    Walker* w = MakeWalker();
    w->StartCoroutine(w->Seconds(1.0f));
    // After 59 frames t is 59/60 s, so just "wait" has been noted.
    StepFrames(59);
    EXPECT_EQ(w->steps.size(), 1u);
    StepFrames(1);  // t = 60/60 s
    EXPECT_EQ(w->steps, (V{"wait@0", "waited@60"}));
}

TEST_F(RoutineTest, AwaitingAnotherRoutineResumesWhenItFinishes) {
    Walker* w = MakeWalker();
    w->StartCoroutine(w->Outer());
    EXPECT_EQ(w->steps, (V{"outer@0", "wait@0"}));
    StepSeconds(0.5f);
    EXPECT_EQ(w->steps, (V{"outer@0", "wait@0", "waited@30", "outerDone@30"}));
    EXPECT_EQ(w->alive, 0);
}

TEST_F(RoutineTest, AwaitingAStartedRoutineByRef) {
    Walker* w = MakeWalker();
    RoutineRef inner = w->StartCoroutine("inner", w->Frames(3));
    struct Waiter {
        static Routine Run(Walker* w, RoutineRef r) {
            co_await r;
            w->Note("afterInner");
        }
    };
    w->StartCoroutine(Waiter::Run(w, inner));
    // Frames(3) waits three times and ends in frame 3; the waiter resumes in that same frame, not
    // the next.
    StepFrames(3);
    EXPECT_EQ(w->steps.back(), "afterInner@3");
}

TEST_F(RoutineTest, StopByNameEndsOnlyThatRoutineAndFreesItsFrame) {
    Walker* w = MakeWalker();
    w->StartCoroutine("a", w->Forever());
    w->StartCoroutine("b", w->Forever());
    EXPECT_EQ(w->alive, 2);
    w->StopCoroutine("a");
    EXPECT_EQ(w->alive, 1);
    StepFrames(2);
    EXPECT_EQ(w->alive, 1);
    w->StopAllCoroutines();
    EXPECT_EQ(w->alive, 0);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheObjectStopsItsRoutines) {
    Walker* w = MakeWalker();
    w->StartCoroutine(w->Forever());
    w->gameObject().SetActive(false);
    // Checked before any step: the routine's frame goes at once, not at the end of the world's
    // frame.
    EXPECT_EQ(w->alive, 0);
    w->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(w->alive, 0);  // they do not come back

    w->StartCoroutine(w->Forever());
    EXPECT_EQ(w->alive, 1);
    world().Destroy(&w->gameObject());
    StepFrames(1);
    // Asks the world, since w is gone by now and its counter with it.
    EXPECT_EQ(world().routines.Count(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutinesRunning) {
    Walker* w = MakeWalker();
    w->StartCoroutine(w->Frames(2));
    // Unlike deactivating the object, this must not stop the routine.
    w->SetEnabled(false);
    StepFrames(2);
    EXPECT_EQ(w->steps.back(), "framesDone@2");
}

TEST_F(RoutineTest, AnInactiveObjectCannotStartARoutine) {
    Walker* w = MakeWalker();
    w->gameObject().SetActive(false);
    EXPECT_FALSE(w->StartCoroutine(w->Frames(1)));
    // No steps and no live frame: calling Frames runs none of its body until StartCoroutine
    // accepts it.
    EXPECT_TRUE(w->steps.empty());
    EXPECT_EQ(w->alive, 0);
}

TEST_F(RoutineTest, ASceneLoadDestroysTheRoutinesOfTheOldScene) {
    ASSERT_TRUE(LoadTestScene(1));
    Walker* w = MakeWalker();
    w->StartCoroutine(w->Forever());
    ASSERT_EQ(world().routines.Count(), 1u);
    world().scenes.LoadScene(0);
    StepFrames(1);
    EXPECT_EQ(world().routines.Count(), 0u);
    for (const auto& o : world().objects()) EXPECT_NE(o->name, "walker");
}

// A routine that stops itself while running ends at its next wait.
class SelfStopper : public Component {
public:
    int after = 0;
    Routine Run() {
        // The body is still running here, so it goes on to the next wait: after becomes 1, and a 2
        // would mean it was resumed past that wait.
        StopCoroutine("self");
        ++after;
        co_await NextFrame{};
        ++after;
    }
};

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsNextWait) {
    auto* s = world().CreateGameObject("s")->AddComponent<SelfStopper>();
    s->StartCoroutine("self", s->Run());
    StepFrames(2);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(world().routines.Count(), 0u);
}

}  // namespace
}  // namespace droplet::test
