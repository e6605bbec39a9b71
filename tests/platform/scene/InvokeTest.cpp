/*
 * Calls scheduled by operation name on a component are checked here through a counter. SetUp
 * registers Ticker so that its bound Tick can be found by name; the tests then schedule it, step
 * the world and compare the count with the game time that has passed.
 */
#include <gtest/gtest.h>

#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {
namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    void Tick() { ++ticks; }
    static void Bind(Reflect<Ticker>& type) { DROPLET_OP(Tick); }
};

class InvokeTest : public EngineWorld {
protected:
    void SetUp() override {
        RegisterType<Ticker>("TestTicker");
        ticker = world().CreateGameObject("t")->AddComponent<Ticker>();
    }
    Ticker* ticker = nullptr;
};

TEST_F(InvokeTest, OnceAfterADelay) {
    ticker->Invoke("Tick", 0.5f);
    EXPECT_TRUE(ticker->IsInvoking("Tick"));
    // At 1/60 s a frame, 29 frames come to about 0.483 s, short of the 0.5 s delay; the thirtieth
    // reaches it.
    StepFrames(29);
    EXPECT_EQ(ticker->ticks, 0);
    StepFrames(1);
    EXPECT_EQ(ticker->ticks, 1);
    StepSeconds(2);
    EXPECT_EQ(ticker->ticks, 1);
    EXPECT_FALSE(ticker->IsInvoking("Tick"));
}

TEST_F(InvokeTest, APeriodShorterThanAFrameCatchesUpWithinTheFrame) {
    // 0.01 s periods at 1/60 s frames: 100 calls a second, not 60.
    ticker->InvokeRepeating("Tick", 0.0f, 0.01f);
    StepSeconds(1.0f);
    EXPECT_NEAR(ticker->ticks, 100, 1);
}

TEST_F(InvokeTest, RepeatingStartsAfterTheDelayAndCancelStopsIt) {
    ticker->InvokeRepeating("Tick", 1.0f, 0.5f);
    StepSeconds(0.9f);
    EXPECT_EQ(ticker->ticks, 0);
    StepSeconds(1.1f);  // t = 2.0: calls at 1.0, 1.5, 2.0
    EXPECT_EQ(ticker->ticks, 3);
    ticker->CancelInvoke("Tick");
    StepSeconds(2);
    EXPECT_EQ(ticker->ticks, 3);
}

TEST_F(InvokeTest, AnUnknownOperationIsRefusedWithALogLine) {
    ticker->Invoke("NoSuchThing", 0.1f);
    EXPECT_TRUE(log().Contains("NoSuchThing"));
    EXPECT_FALSE(ticker->IsInvoking("NoSuchThing"));
}

TEST_F(InvokeTest, DestroyingTheTargetEndsItsCalls) {
    ticker->InvokeRepeating("Tick", 0.0f, 0.1f);
    world().Destroy(&ticker->gameObject());
    // The ticker pointer dangles once this step is over, so the check after it asks the world by
    // name instead of reading ticks.
    StepSeconds(1);  // would crash or count on a dead object
    EXPECT_FALSE(world().Find("t"));
}

}  // namespace
}  // namespace droplet::test
