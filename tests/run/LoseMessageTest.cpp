#include <gtest/gtest.h>

#include <string>

#include "run/LoseMessage.h"

namespace droplet {
namespace {

// The tone follows the share of the target held at death; the count is
// always the truth, kept within 0 .. target.
TEST(LoseMessageTest, SaysHowCloseTheRunCame) {
    struct Case {
        int collected, target;
        const char* expected;
    };
    const Case cases[] = {
        {19, 20, "So close! 19 of 20"},
        {15, 20, "So close! 15 of 20"},  // three quarters
        {14, 20, "Nice splash! 14 of 20"},
        {8, 20, "Nice splash! 8 of 20"},  // two fifths
        {7, 20, "7 of 20. Keep rolling!"},
        {4, 20, "4 of 20. Keep rolling!"},
        {0, 20, "0 of 20. Keep rolling!"},
        {2, 3, "Nice splash! 2 of 3"},
        {-1, 20, "0 of 20. Keep rolling!"},
        {25, 20, "So close! 20 of 20"},
        {0, 0, "Roll again!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoseMessage::For(c.collected, c.target), c.expected) << c.collected << " of " << c.target;
}

}  // namespace
}  // namespace droplet
