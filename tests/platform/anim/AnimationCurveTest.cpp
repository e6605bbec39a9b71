#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/core/Random.h"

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

// A key hint only spares the search: from any hint, forwards, backwards and
// across equal-time and constant keys, the value is the searched one to the
// bit, and the hint left behind is the key the value came from.
TEST(AnimationCurveTest, AHintedKeyGivesTheSearchedValue) {
    const AnimationCurve c = Curve({{0.0f, Vec4(0, 0, 0, 0)},
                                    {0.1f, Vec4(3, -1, 0, 1)},
                                    {0.4f, Vec4(10, 1, 0, 0), true},
                                    {0.9f, Vec4(20, 2, 7, 0)},
                                    {0.9f, Vec4(40, 4, 0, 0)},
                                    {1.3f, Vec4(50, 5, 0.5f, 0)}});
    const int count = static_cast<int>(c.keys.size());
    std::vector<float> times = {-0.5f, 0.0f, 0.1f, 0.4f, 0.9f, 1.3f, 2.0f, std::nextafter(0.9f, 0.0f)};
    for (float t = 0.0f; t < 1.4f; t += 1.0f / 60.0f) times.push_back(t);
    for (float t = 1.4f; t > -0.1f; t -= 0.07f) times.push_back(t);
    for (int start = -1; start <= count + 1; ++start) {
        int hint = start;
        for (float t : times) {
            const Vec4 searched = c.Evaluate(t);
            const Vec4 hinted = c.Evaluate(t, hint);
            EXPECT_EQ(std::memcmp(&searched, &hinted, sizeof searched), 0) << "at " << t << " from key " << start;
            if (t > c.keys.front().time && t < c.keys.back().time) {
                ASSERT_GE(hint, 0);
                ASSERT_LT(hint + 1, count);
                EXPECT_LE(c.keys[hint].time, t);
                EXPECT_GT(c.keys[hint + 1].time, t);
            }
        }
    }
}

// A looping clip's time is fmod's to the last bit (the animators' poses, and
// so every state hash, depend on it): on whole passes and either side of
// them, at frame times run for hours, for clip lengths that no double holds
// exactly, and for thousands of random pairs.
TEST(AnimationCurveTest, LoopTimeIsFmodExactly) {
    auto bits = [](double d) {
        uint64_t b;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    std::vector<std::pair<double, double>> pairs = {
        {0.0, 1.0},         {1.0, 1.0},          {2.0, 1.0},  {0.3, 0.1},      {0.7, 0.1},
        {1.0, 0.1},         {5.0 / 3.0, 1.0 / 3.0}, {1e-300, 0.5}, {3600.0 + 1.0 / 60.0, 0.35},
        {1e15, 0.7},        {1e17, 0.3},         {-0.25, 1.0}, {-7.5, 2.0},     {4.5e15, 1e-3},
    };
    for (int k = 1; k < 200; ++k) {
        const double length = 0.1 * k;
        pairs.push_back({length * k, length});
        pairs.push_back({std::nextafter(length * k, 0.0), length});
        pairs.push_back({std::nextafter(length * k, 1e300), length});
    }
    Random random(7);
    for (int i = 0; i < 5000; ++i) {
        const double length = random.Range(0.01f, 5.0f);
        double time = 0.0;
        const int frames = static_cast<int>(random.Range(0.0f, 200000.0f));
        for (int f = 0; f < frames % 997; ++f) time += 1.0 / 60.0;
        pairs.push_back({time + frames * (1.0 / 60.0), length});
    }
    for (const auto& [time, length] : pairs)
        EXPECT_EQ(bits(LoopTime(time, length)), bits(std::fmod(time, length))) << time << " mod " << length;
}

}  // namespace
}  // namespace droplet
