/*
 * Runs tables of good and bad input through the two checks in Files: ReadText against real entries
 * of the file system, and CheckAssetPath against path strings alone. Each refusal must give its
 * exact error text, so rewording a message in Files means changing the tables too.
 */
#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>

#include "platform/prefs/TempFolder.h"

namespace droplet {
namespace {

using test::TempFolder;
using test::WriteBytes;

// Only regular files under the limit are read, and nothing blocks: a FIFO
// with no writer, a device that never ends, a folder are refused at once.
TEST(Files, ReadsOnlyRegularFilesUnderTheirLimit) {
    TempFolder dir;
    WriteBytes(dir / "ten.txt", "0123456789");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        size_t limit;
        bool reads;
        const char* error;
    };
    // The limit is inclusive: the ten-byte file reads with a limit of 10 and is refused with 9.
    const Case cases[] = {
        {dir / "ten.txt", 10, true, ""},
        {dir / "ten.txt", 9, false, "larger than 9 bytes (the limit, TEST_LIMIT)"},
        {dir / "fifo", 100, false, "a FIFO, not a regular file"},
        {"/dev/zero", 100, false, "a character device, not a regular file"},
        {dir.Path(), 100, false, "a folder, not a regular file"},
        {dir / "missing", 100, false, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The old content shows that a refused read empties text rather than leaving it as it was;
        // error starts empty and must stay so on success.
        std::string text = "old", error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Files::ReadText(c.path, c.limit, "TEST_LIMIT", text, error), c.reads);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(text, c.reads ? "0123456789" : "");
        EXPECT_EQ(error, c.error);
    }
}

TEST(Files, AssetPathsStayInsideTheirFolder) {
    // A null second member means the path is accepted. Dots count only as a whole segment, so
    // "..json" passes. The NUL case gives its length, 15, because the string would otherwise end
    // at the NUL; it also holds '..' segments, so its message shows that the NUL is reported
    // first. The last two cases sit on either side of the length limit.
    const std::pair<std::string, const char*> cases[] = {
        {"scenes/level_01.json", nullptr},
        {"a/b/c.json", nullptr},
        {"..json", nullptr},
        {"", "the path is empty"},
        {"/etc/passwd", "an absolute path; asset paths are relative to the asset folder"},
        {"../x.json", "the path has a '..' segment; asset paths stay inside the asset folder"},
        {"a/../../x.json", "the path has a '..' segment; asset paths stay inside the asset folder"},
        {"a/..", "the path has a '..' segment; asset paths stay inside the asset folder"},
        {"./x.json", "the path has a '.' segment; asset paths stay inside the asset folder"},
        {"a//x.json", "the path has an empty segment ('//' or a trailing '/')"},
        {"prefabs/", "the path has an empty segment ('//' or a trailing '/')"},
        {std::string("a.json\0/../../x", 15), "the path holds a NUL character"},
        {std::string(Files::MAX_ASSET_PATH, 'a'), nullptr},
        {std::string(Files::MAX_ASSET_PATH + 1, 'a'), "the path is longer than 256 bytes (the limit, Files::MAX_ASSET_PATH)"},
    };
    for (const auto& [path, why] : cases) {
        std::string error;
        EXPECT_EQ(Files::CheckAssetPath(path, error), why == nullptr) << path;
        // For an accepted path only the result is checked, not what error holds.
        if (why) {
            EXPECT_EQ(error, why) << path;
        }
    }
}

}  // namespace
}  // namespace droplet
