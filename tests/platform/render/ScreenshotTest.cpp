#include "platform/render/Screenshot.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/prefs/TempFolder.h"

namespace droplet {
namespace {

// A picture that reaches the file whole is a success; a full disk, however
// far the encoder got, is a failure with one log line.
TEST(Screenshot, OnlyAWholeFileCountsAsWritten) {
    const std::vector<uint8_t> rgba(64 * 48 * 4, 200);
    test::TempFolder dir;
    LogCapture log;
    ASSERT_TRUE(Screenshot::WritePng(dir / "shot.png", 64, 48, rgba));
    const auto png = test::ReadBytes(dir / "shot.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(1, 3), "PNG");
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_FALSE(Screenshot::WritePng("/dev/full", 64, 48, rgba));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Screenshot: could not write all of /dev/full: No space left on device");
    EXPECT_FALSE(Screenshot::WritePng(dir / "no/such/folder.png", 64, 48, rgba));
    EXPECT_FALSE(Screenshot::WritePng(dir / "small.png", 64, 48, std::vector<uint8_t>(10)));
}

}  // namespace
}  // namespace droplet
