/*
 * Checks the three places a log line can reach: the terminal (stderr), a file, and a LogCapture in
 * the test. Each is tested on its own, since the terminal and the file are switched on separately
 * while a capture works without either.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/TempFolder.h"

namespace droplet {
namespace {

// The log's file and terminal are process-wide: each test leaves them off.
class LogTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT as well, so a broken test does not pass its open file on to the
    // next.
    void TearDown() override {
        Log::CloseFile();
        Log::SetTerminal(false);
    }
    test::TempFolder dir;
};

TEST_F(LogTest, LinesGoNowhereVisibleUnlessAsked) {
    testing::internal::CaptureStderr();
    Log::Write("Count 1");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Reading the captured text also ends the capture, so a second one is started for the same
    // line.
    Log::SetTerminal(true);
    testing::internal::CaptureStderr();
    Log::Write("Count 1");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Count 1\n");
}

TEST_F(LogTest, TheFileGetsEveryLineAsItIsWrittenAndCapturesStillSeeThem) {
    std::string error;
    const std::string file = dir / "droplet.log";
    ASSERT_TRUE(Log::OpenFile(file, error)) << error;
    EXPECT_EQ(Log::FilePath(), file);
    LogCapture capture;
    testing::internal::CaptureStderr();
    Log::Write("Count 1");
    Log::Write("Error !!!!!!!! 0");
    // Passes only if Write flushes each line, as the file is still open here.
    EXPECT_EQ(test::ReadBytes(file), "Count 1\nError !!!!!!!! 0\n") << "on disk before the file is closed";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "not on the terminal";
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"Count 1", "Error !!!!!!!! 0"}));

    // A new run's file starts empty.
    ASSERT_TRUE(Log::OpenFile(file, error)) << error;
    // The file was opened again without a CloseFile in between, and the first run's two lines must
    // be gone.
    Log::Write("second run");
    Log::CloseFile();
    EXPECT_EQ(test::ReadBytes(file), "second run\n");
    EXPECT_EQ(Log::FilePath(), "");
    // With no file open, Write still succeeds but must leave the closed file as it was.
    Log::Write("after the file closed");
    EXPECT_EQ(test::ReadBytes(file), "second run\n");
}

TEST_F(LogTest, AFileThatCannotBeOpenedSaysWhyAndLeavesNoFile) {
    std::string error;
    // The parent folder does not exist, and OpenFile is expected to fail rather than create it.
    EXPECT_FALSE(Log::OpenFile(dir / "no such folder/droplet.log", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_EQ(Log::FilePath(), "");
    LogCapture capture;
    Log::Write("still captured");
    EXPECT_TRUE(capture.Contains("still captured"));
}

}  // namespace
}  // namespace droplet
