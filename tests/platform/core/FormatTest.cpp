#include "platform/core/Format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace droplet {
namespace {

struct NumberCase {
    float value;
    const char* text;
};

// Whole ("0"): halves go away from zero, and a value that rounds to zero
// prints without a sign.
TEST(FormatTest, WholeRoundsHalvesAwayFromZero) {
    const std::vector<NumberCase> cases = {
        {0.0f, "0"},          {-0.0f, "0"},        {2.5f, "3"},         {-2.5f, "-3"},
        {0.5f, "1"},          {-0.5f, "-1"},       {1.5f, "2"},         {-1.5f, "-2"},
        {0.49f, "0"},         {-0.4f, "0"},        {-0.49f, "0"},       {0.51f, "1"},
        {2.4999998f, "2"},    {9.5f, "10"},        {-99.5f, "-100"},    {12.0f, "12"},
        {1234567.0f, "1234567"}, {16777216.0f, "16777216"}, {-1e9f, "-1000000000"}, {1e10f, "10000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::Whole(c.value), c.text) << "value " << c.value;
}

// OneDecimal ("0.0"): the stored float decides; true ties (0.25 is exact)
// go away from zero, and floats just above or below a tie go their own way.
TEST(FormatTest, OneDecimalRoundsTheStoredValue) {
    const std::vector<NumberCase> cases = {
        {0.25f, "0.3"},      // exact tie
        {-0.25f, "-0.3"},    // exact tie, negative
        {-7.25f, "-7.3"},    // exact tie with a whole part
        {0.05f, "0.1"},      // stored as 0.0500000007
        {-0.05f, "-0.1"},    // stored as -0.0500000007
        {0.15f, "0.2"},      // stored as 0.150000006
        {0.35f, "0.3"},      // stored as 0.349999994
        {9.95f, "9.9"},      // stored as 9.94999981
        {9.96f, "10.0"},     // carries into the whole part
        {-1.05f, "-1.0"},    // stored as -1.04999995
        {12.0f, "12.0"},     {0.0f, "0.0"},       {-0.04f, "0.0"},     {-0.0f, "0.0"},
        {-12.34f, "-12.3"},  {0.96f, "1.0"},      {-0.96f, "-1.0"},    {1234567.0f, "1234567.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::OneDecimal(c.value), c.text) << "value " << c.value;
}

TEST(FormatTest, PlainIsTheShortestTextThatReadsBack) {
    const std::vector<NumberCase> cases = {
        {15.0f, "15"},   {12.5f, "12.5"}, {0.1f, "0.1"},   {33.0f, "33"},     {-7.25f, "-7.25"},
        {1e-3f, "0.001"}, {0.0f, "0"},    {1.0f, "1"},     {-3.0f, "-3"},     {0.3f, "0.3"},
        {10.0f, "10"},   {20.0f, "20"},   {100.0f, "100"}, {250.0f, "250"},   {1000.0f, "1000"},
        {2.75f, "2.75"}, {16777216.0f, "16777216"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format::Plain(c.value), c.text) << "value " << c.value;
}

// Every whole number a score or a distance label shows prints as its digits,
// the way the player reads it.
TEST(FormatTest, PlainPrintsWholeNumbersAsTheirDigits) {
    int wrong = 0;
    for (int i = -1000; i <= 100000 && wrong < 5; ++i) {
        std::string text = Format::Plain(static_cast<float>(i));
        if (text != std::to_string(i)) {
            ++wrong;
            ADD_FAILURE() << i << " printed as \"" << text << "\"";
        }
    }
}

// The text of any float reads back as the same float.
TEST(FormatTest, PlainReadsBackExactly) {
    std::vector<float> values;
    for (int i = -2000; i <= 2000; ++i) values.push_back(static_cast<float>(i) * 0.01f);
    for (float v = 1e-6f; v < 1e9f; v *= 1.37f) {
        values.push_back(v);
        values.push_back(-v);
    }
    for (float v : values) {
        std::string text = Format::Plain(v);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), v) << "value " << v << " printed as " << text;
    }
}

TEST(FormatTest, VectorUsesOneDecimalPerComponent) {
    EXPECT_EQ(Format::Vector({1.0f, 2.0f, 3.0f}), "(1.0, 2.0, 3.0)");
    EXPECT_EQ(Format::Vector({-0.25f, 0.05f, 12.0f}), "(-0.3, 0.1, 12.0)");
    EXPECT_EQ(Format::Vector({-0.01f, 0.0f, -100.0f}), "(0.0, 0.0, -100.0)");
}

}  // namespace
}  // namespace droplet
