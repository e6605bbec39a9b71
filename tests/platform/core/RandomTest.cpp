#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace droplet {
namespace {

// Seeds whose first 32-bit draw has all 24 top bits set, or none: Value()
// divides those 24 bits by 2^24 - 1, so the first Value() of these seeds is
// exactly 1 or exactly 0. Found by searching the seeds in order.
constexpr uint32_t SEED_TOP_DRAW = 2168589;
constexpr uint32_t SEED_ZERO_DRAW = 7343654;

uint32_t TopBitsOfFirstDraw(uint32_t seed) {
    Random r(seed);
    return r.NextU32() >> 8;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    for (uint32_t seed : {0u, 1u, 42u, 0xFFFFFFFFu}) {
        Random a(seed), b(seed);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(a.NextU32(), b.NextU32()) << "seed " << seed << " draw " << i;
            ASSERT_EQ(a.Value(), b.Value()) << "seed " << seed << " draw " << i;
            ASSERT_EQ(a.Range(-5, 17), b.Range(-5, 17)) << "seed " << seed << " draw " << i;
            ASSERT_EQ(a.Range(-2.0f, 3.0f), b.Range(-2.0f, 3.0f)) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(RandomTest, SeedRestartsTheSequence) {
    Random fresh(99);
    std::vector<uint32_t> expected;
    for (int i = 0; i < 50; ++i) expected.push_back(fresh.NextU32());

    Random reused(5);
    for (int i = 0; i < 10; ++i) reused.NextU32();
    reused.Seed(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(reused.NextU32(), expected[i]) << "draw " << i;
}

TEST(RandomTest, DifferentSeedsGiveDifferentSequences) {
    // Neighbouring seeds too: the seed is spread over the whole state.
    const std::vector<std::pair<uint32_t, uint32_t>> pairs = {{0, 1}, {1, 2}, {41, 42}, {7, 7u + 0x10000u}};
    for (auto [s1, s2] : pairs) {
        Random a(s1), b(s2);
        int same = 0;
        for (int i = 0; i < 64; ++i) same += a.NextU32() == b.NextU32();
        EXPECT_LT(same, 2) << "seeds " << s1 << " and " << s2;
    }
}

TEST(RandomTest, ValueReachesBothEnds) {
    ASSERT_EQ(TopBitsOfFirstDraw(SEED_TOP_DRAW), 0xFFFFFFu) << "the seed no longer gives the top draw";
    ASSERT_EQ(TopBitsOfFirstDraw(SEED_ZERO_DRAW), 0u) << "the seed no longer gives the zero draw";
    EXPECT_EQ(Random(SEED_TOP_DRAW).Value(), 1.0f);
    EXPECT_EQ(Random(SEED_ZERO_DRAW).Value(), 0.0f);
}

// With the top draw the float range gives max itself, also where
// min + (max - min) * 1 rounds past max.
TEST(RandomTest, FloatRangeReachesBothEndsExactly) {
    ASSERT_EQ(TopBitsOfFirstDraw(SEED_TOP_DRAW), 0xFFFFFFu);
    ASSERT_EQ(TopBitsOfFirstDraw(SEED_ZERO_DRAW), 0u);
    const std::vector<std::pair<float, float>> ranges = {
        {0.0f, 1.0f}, {-3.5f, 7.25f}, {-0.7f, 0.1f}, {-2.0f, -0.3f}, {0.1f, 0.7f}, {-1000.0f, 1e-3f}};
    for (auto [lo, hi] : ranges) {
        EXPECT_EQ(Random(SEED_TOP_DRAW).Range(lo, hi), hi) << "[" << lo << ", " << hi << "]";
        EXPECT_EQ(Random(SEED_ZERO_DRAW).Range(lo, hi), lo) << "[" << lo << ", " << hi << "]";
    }
}

TEST(RandomTest, FloatRangeStaysInside) {
    const std::vector<std::pair<float, float>> ranges = {
        {0.0f, 1.0f},     {-3.5f, 7.25f},       {-0.7f, 0.1f},   {-2.0f, -0.3f},
        {-10.0f, -2.0f},  {1e-3f, 1e3f},        {-1e6f, 1e-6f},  {100.0f, 100.0001f},
        {2.5f, 2.5f},
    };
    Random r(123);
    for (auto [lo, hi] : ranges) {
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 20000; ++i) {
            float v = r.Range(lo, hi);
            ASSERT_GE(v, lo) << "[" << lo << ", " << hi << "]";
            ASSERT_LE(v, hi) << "[" << lo << ", " << hi << "]";
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // The draws spread over the range rather than bunching at one end.
        float width = hi - lo;
        EXPECT_LE(seenLo - lo, width * 0.01f) << "[" << lo << ", " << hi << "]";
        EXPECT_LE(hi - seenHi, width * 0.01f) << "[" << lo << ", " << hi << "]";
    }
}

// A range one float wide: every draw is one of the two ends, and both come up.
TEST(RandomTest, FloatRangeOneStepWideGivesBothEnds) {
    const float lo = 1.0f;
    const float hi = std::nextafter(lo, 2.0f);
    Random r(8);
    int low = 0, high = 0;
    for (int i = 0; i < 1000; ++i) {
        float v = r.Range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        (v == lo ? low : high)++;
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
}

struct IntRangeCase {
    int min;
    int max;
};

// [min, max - 1]: max itself never comes up, and every value of a small
// range does, about equally often.
TEST(RandomTest, IntRangeCoversEveryValueButMax) {
    const std::vector<IntRangeCase> cases = {{0, 3}, {0, 1}, {-1, 0}, {-5, -2}, {-3, 3}, {10, 26},
                                             {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 3}};
    Random r(2024);
    for (const auto& c : cases) {
        const int span = c.max - c.min;
        const int draws = 4000 * span;
        std::map<int, int> counts;
        for (int i = 0; i < draws; ++i) {
            int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << "[" << c.min << ", " << c.max << ")";
            ASSERT_LT(v, c.max) << "[" << c.min << ", " << c.max << ")";
            ++counts[v];
        }
        EXPECT_EQ(static_cast<int>(counts.size()), span) << "[" << c.min << ", " << c.max << ")";
        for (auto [value, n] : counts) EXPECT_NEAR(n, 4000, 400) << "value " << value;
    }
}

TEST(RandomTest, IntRangeOverTheWholeIntRange) {
    Random r(3);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = r.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST(RandomTest, EmptyIntRangeYieldsMin) {
    const std::vector<IntRangeCase> cases = {{4, 4}, {5, 2}, {0, 0}, {-3, -3}, {-1, -8}, {7, -7},
                                             {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}};
    Random r(11);
    for (const auto& c : cases)
        for (int i = 0; i < 20; ++i) EXPECT_EQ(r.Range(c.min, c.max), c.min) << "[" << c.min << ", " << c.max << ")";
}

}  // namespace
}  // namespace droplet
