#include <gtest/gtest.h>

#include <vector>

#include "platform/anim/AnimationCurve.h"

namespace droplet {
namespace {

AnimationCurve Curve(std::vector<AnimKey> keys, bool stepped = false) {
    AnimationCurve c;
    c.keys = std::move(keys);
    c.stepped = stepped;
    return c;
}

TEST(AnimationCurveTest, SamplesBetweenAndBeyondTheKeys) {
    // 0 s: 0, 1 s: 10 (constant, holds), 2 s: 20, 2 s: 40 (a jump), 3 s: 50
    const AnimationCurve c = Curve({{0.0f, Vec4(0, 0, 0, 0)},
                                    {1.0f, Vec4(10, 1, 0, 0), true},
                                    {2.0f, Vec4(20, 2, 0, 0)},
                                    {2.0f, Vec4(40, 4, 0, 0)},
                                    {3.0f, Vec4(50, 5, 0, 0)}});
    struct Row {
        float time;
        float x;
        float y;
    };
    const Row rows[] = {
        {-1.0f, 0, 0},         // before the first key
        {0.25f, 2.5f, 0.25f},  // a quarter of the way to the next key
        {1.0f, 10, 1},         // on a key
        {1.75f, 10, 1},        // a constant key holds until the next
        {2.0f, 40, 4},         // equal times: the later key wins at that time
        {2.5f, 45, 4.5f},      // and blends on to the next
        {3.0f, 50, 5},         // the last key
        {9.0f, 50, 5},         // after the last key
    };
    for (const Row& r : rows) {
        const Vec4 v = c.Evaluate(r.time);
        EXPECT_FLOAT_EQ(v.x, r.x) << "at " << r.time;
        EXPECT_FLOAT_EQ(v.y, r.y) << "at " << r.time;
    }
}

TEST(AnimationCurveTest, ASteppedCurveNeverBlends) {
    const AnimationCurve c = Curve({{0.0f, Vec4(1, 0, 0, 0)}, {0.5f, Vec4(0, 0, 0, 0)}}, true);
    EXPECT_EQ(c.Evaluate(0.49f).x, 1.0f);
    EXPECT_EQ(c.Evaluate(0.5f).x, 0.0f);
}

TEST(AnimationCurveTest, OneKeyIsAConstantValue) {
    const AnimationCurve c = Curve({{0.3f, Vec4(7, 8, 9, 1)}});
    EXPECT_EQ(c.Evaluate(0.0f), Vec4(7, 8, 9, 1));
    EXPECT_EQ(c.Evaluate(5.0f), Vec4(7, 8, 9, 1));
}

}  // namespace
}  // namespace droplet
