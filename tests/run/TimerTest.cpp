/*
 * Runs the level countdown frame by frame in a headless world and checks the number, the label,
 * the bar and the end of the run against the time stepped. A test builds a level with a given
 * number of seconds, steps time, then reads the timer and the objects it drives. StepSeconds can
 * run up to a frame over, so checks are placed a little away from the whole seconds at which the
 * number changes.
 */
#include <vector>

#include "run/RunFixture.h"

namespace droplet::test {
namespace {

using TimerTest = RunFixture;

TEST_F(TimerTest, CountsWholeSecondsDownFromTwenty) {
    BuildLevel({.seconds = 20});
    StepFrames(1);
    EXPECT_EQ(countdown->text, "20");
    EXPECT_FLOAT_EQ(timer->initialtime, 20.0f);
    // With the frame above this comes to about 0.97 s, just short of the first tick; the next 0.1
    // s takes it to about 1.07 s.
    StepSeconds(0.95f);
    EXPECT_EQ(countdown->text, "20") << "the first second is still whole";
    StepSeconds(0.1f);
    EXPECT_EQ(timer->timeLeft, 19);
    // The label is read one frame after timeLeft, so it may follow the number a frame later.
    StepFrames(1);
    EXPECT_EQ(countdown->text, "19");
    StepSeconds(5.0f);
    EXPECT_EQ(countdown->text, "14");
}

TEST_F(TimerTest, TimeRunsOutAfterTwentySecondsAndEndsTheRun) {
    BuildLevel({.seconds = 20});
    StepSeconds(19.9f);
    EXPECT_FALSE(timer->timeUp);
    EXPECT_EQ(timer->timeLeft, 1);
    EXPECT_FALSE(gm->IsDead);

    StepSeconds(0.2f);
    EXPECT_TRUE(timer->timeUp);
    EXPECT_EQ(timer->timeLeft, 0);
    EXPECT_EQ(countdown->text, "Times Up");
    EXPECT_TRUE(SourceOf("time")->isPlaying());
    EXPECT_FALSE(music->enabled());
    EXPECT_TRUE(gm->IsDead) << "the time-up is reported as a death";
    EXPECT_FALSE(motor->isRunning);

    StepSeconds(3.0f);
    EXPECT_EQ(countdown->text, "Times Up") << "the label keeps it until the scene is left";
    EXPECT_EQ(timer->timeLeft, 0);
    EXPECT_EQ(deathAnimator->GetCurrentStateName(), "In");
}

// Each second is counted in the first frame that reaches it, from the start
// of the frame the countdown starts in, whatever the frame time: 0.045 s
// does not divide a second, and a tick late by part of a frame must not make
// the next one later still.
TEST_F(TimerTest, TicksFallOnWholeSecondsAtAnyFrameTime) {
    for (float dt : {1.0f / 60.0f, 0.05f, 0.045f, 0.1f}) {
        SCOPED_TRACE(dt);
        ResetWorld();
        SetUp();
        BuildLevel({.seconds = 20});
        std::vector<float> tickTimes;
        int shown = timer->timeLeft;
        // The 25 s limit ends the loop if the countdown never finishes.
        while (!timer->timeUp && world().time.time() < 25.0f) {
            world().Step(dt);
            if (timer->timeLeft != shown) {
                shown = timer->timeLeft;
                tickTimes.push_back(world().time.time());
            }
        }
        ASSERT_EQ(tickTimes.size(), 20u);
        for (size_t i = 0; i < tickTimes.size(); ++i) {
            const float second = static_cast<float>(i + 1);
            // A tick must fall in the first frame at or past its second: at 0.045 s, frame 22 is
            // at 0.99 s and frame 23 at 1.035 s, so the first tick is due at 1.035. The 1e-4
            // allows for rounding in the summed time.
            EXPECT_GE(tickTimes[i], second - 1e-4f) << "tick " << i + 1;
            EXPECT_LT(tickTimes[i], second + dt - 1e-4f) << "tick " << i + 1;
        }
        EXPECT_TRUE(timer->timeUp);
    }
}

TEST_F(TimerTest, PauseOfAnyLengthLeavesTheNumberUnchanged) {
    for (float pause : {0.3f, 1.0f, 7.45f}) {
        SCOPED_TRACE(pause);
        ResetWorld();
        SetUp();
        BuildLevel({.seconds = 20});
        StepSeconds(3.5f);
        ASSERT_EQ(countdown->text, "17");
        GameManager::PauseGameBool = true;
        StepSeconds(pause);
        EXPECT_EQ(timer->timeLeft, 17);
        EXPECT_EQ(countdown->text, "17");
        GameManager::PauseGameBool = false;
        // Counting goes on at the next whole-second tick of the routine.
        StepSeconds(1.0f);
        EXPECT_EQ(timer->timeLeft, 16);
    }
}

TEST_F(TimerTest, BarAndFillRunFromWhiteFullToRedEmpty) {
    BuildLevel({.seconds = 20});
    struct Mark {
        float at;  // seconds since the start
        float v;
    };
    float elapsed = 0.0f;
    // v is the share of seconds left: 5.1 s is past five ticks, so 15 / 20 = 0.75.
    for (Mark m : {Mark{0.1f, 1.0f}, Mark{5.1f, 0.75f}, Mark{10.1f, 0.5f}, Mark{19.1f, 0.05f}, Mark{20.1f, 0.0f}}) {
        SCOPED_TRACE(m.at);
        StepSeconds(m.at - elapsed);
        elapsed = m.at;
        EXPECT_FLOAT_EQ(slider->value, m.v);
        EXPECT_FLOAT_EQ(fill->color.r, 1.0f);
        EXPECT_FLOAT_EQ(fill->color.g, m.v);
        EXPECT_FLOAT_EQ(fill->color.b, m.v);
        EXPECT_FLOAT_EQ(fill->color.a, 1.0f);
    }
}

TEST_F(TimerTest, StopTimerHoldsTheSecondsLeft) {
    BuildLevel({.seconds = 20});
    StepSeconds(2.5f);
    timer->StopTimer();
    StepSeconds(30.0f);
    EXPECT_EQ(timer->timeLeft, 18);
    EXPECT_EQ(countdown->text, "18");
    EXPECT_FALSE(timer->timeUp);
}

TEST_F(TimerTest, NoTimeUpAfterTheRunHasEnded) {
    BuildLevel({.seconds = 2});
    StepFrames(2);
    gm->IsDead = true;  // as after a win or a death, with the countdown left running
    StepSeconds(3.0f);
    // The number still counts down to 0, but a run already over gets no time-up: no flag, no
    // "Times Up", no sound.
    EXPECT_EQ(timer->timeLeft, 0);
    EXPECT_FALSE(timer->timeUp);
    EXPECT_EQ(countdown->text, "0");
    EXPECT_FALSE(SourceOf("time")->isPlaying());
}

}  // namespace
}  // namespace droplet::test
