#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/scene/World.h"
#include "support/engine/EngineTestTypes.h"
#include "support/engine/EngineWorld.h"
#include "support/engine/TestMover.h"

namespace droplet::test {
namespace {

// A hitch slows the game rather than teleporting it: no frame counts for
// more than a tenth of a second, and a bad frame time counts as none.
TEST(TimeTest, AFrameCountsForAtMostATenthOfASecond) {
    struct Case {
        float raw;
        float counted;
    };
    const Case cases[] = {
        {1.0f / 60.0f, 1.0f / 60.0f},
        {0.1f, 0.1f},
        {0.1001f, 0.1f},
        {0.25f, 0.1f},
        {3.0f, 0.1f},
        {0.0f, 0.0f},
        {-0.5f, 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {std::numeric_limits<float>::infinity(), 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        Time time;
        time.Advance(0.05f);
        time.Advance(c.raw);
        EXPECT_EQ(time.deltaTime(), c.counted);
        EXPECT_DOUBLE_EQ(time.timeAsDouble(), static_cast<double>(0.05f) + static_cast<double>(c.counted));
        EXPECT_EQ(time.frameCount(), 2u);
    }
}

class FrameClampTest : public EngineWorld {
protected:
    FrameClampTest() { RegisterEngineTestTypes(); }
};

TEST_F(FrameClampTest, AHalfSecondHitchMovesTheGameOnByATenth) {
    GameObject* runner = world().CreateGameObject("Runner");
    runner->AddComponent<TestMover>()->velocity = Vec3(0.0f, 0.0f, 4.0f);
    world().Step(DT);  // runs the Start
    const float z = runner->transform().position().z;
    world().Step(0.5f);
    EXPECT_FLOAT_EQ(world().time.deltaTime(), 0.1f);
    EXPECT_NEAR(runner->transform().position().z - z, 0.4f, 1e-5f);
    EXPECT_NEAR(world().time.time(), DT + 0.1f, 1e-6f);
}

}  // namespace
}  // namespace droplet::test
