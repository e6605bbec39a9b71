/*
 * Saves integer preferences to a JSON file and loads them back, checking what survives damage,
 * interrupted or blocked writes, and different environment settings. Save writes a temp file and
 * renames it over the real one, so a failure before the rename leaves the old file whole. Load
 * moves a damaged file aside, logs one line and returns the records that were still good. Most
 * checks read back through a second store on the same folder, so the values must have come from
 * disk. Captured log lines are counted as well, since quiet success and a single line per problem
 * are part of the contract.
 */
#include "platform/prefs/FilePrefsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/prefs/TempFolder.h"

namespace droplet {
namespace {

using test::Exists;
using test::PermissionsApply;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// The tests create their own stores, so that several can work on the one folder in turn.
class FilePrefsStoreTest : public ::testing::Test {
protected:
    TempFolder dir;
    LogCapture log;
};

TEST_F(FilePrefsStoreTest, RoundTripKeepsEveryKeyAndValue) {
    // The keys cover characters JSON has to escape, raw UTF-8 and the empty key, and the values
    // reach both int limits. The last key is split in two because a hex escape would otherwise go
    // on and take the b and e of "ber" as digits.
    const PrefsValues values = {
        {"Level1", 1},
        {"Level-1", 3},
        {"Score", -250},
        {"levelOn", 1},
        {"max", INT_MAX},
        {"min", INT_MIN},
        {"", 7},
        {"quote \" backslash \\ newline \n tab \t", 42},
        {"\xC3\xBC" "ber \xE2\x9C\x93", 5},
    };
    FilePrefsStore writer(dir.Path());
    ASSERT_TRUE(writer.Save(values));

    FilePrefsStore reader(dir.Path());
    EXPECT_EQ(reader.Load(), values);
    EXPECT_TRUE(log.Lines().empty());
    // The rename uses up the temp file, so a finished save leaves none behind.
    EXPECT_FALSE(Exists(dir / FilePrefsStore::TEMP_NAME));
}

TEST_F(FilePrefsStoreTest, SaveReplacesWhatWasStored) {
    FilePrefsStore store(dir.Path());
    ASSERT_TRUE(store.Save({{"Level1", 1}, {"Level2", 1}}));
    // A save replaces the whole set and does not merge: Level1 is gone afterwards.
    ASSERT_TRUE(store.Save({{"Level2", 3}}));
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), (PrefsValues{{"Level2", 3}}));
    // Saving an empty set still leaves a file that loads without complaint, unlike a file of zero
    // bytes, which counts as damaged.
    ASSERT_TRUE(store.Save({}));
    EXPECT_TRUE(FilePrefsStore(dir.Path()).Load().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FilePrefsStoreTest, MissingFolderLoadsEmptyQuietlyAndSaveCreatesIt) {
    const std::string nested = dir / "a/b/c";
    FilePrefsStore store(nested);
    // Creating the store needs no folder on disk, and Path adds the missing slash itself.
    EXPECT_EQ(store.Path(), nested + "/prefs.json");
    EXPECT_TRUE(store.Load().empty());
    EXPECT_TRUE(log.Lines().empty());

    ASSERT_TRUE(store.Save({{"Score", 9}}));
    // A trailing slash on the folder leads to the same file.
    EXPECT_EQ(FilePrefsStore(nested + "/").Load(), (PrefsValues{{"Score", 9}}));
}

// --- Damaged files ---------------------------------------------------------

struct DamagedCase {
    const char* name;
    // A std::string, because the bytes may contain a NUL, at which a plain char pointer would end.
    // Such a case has to pass the length as well.
    std::string bytes;
    const char* problem;  // fragment the log line must contain
    PrefsValues kept = {};  // the good records that survive
    // Takes away all permissions on the file before the load.
    bool unreadable = false;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public ::testing::TestWithParam<DamagedCase> {
protected:
    TempFolder dir;
};

TEST_P(DamagedFileTest, IsSetAsideIntactWithOneLogLineAndKeepsItsGoodRecords) {
    const DamagedCase& c = GetParam();
    FilePrefsStore store(dir.Path());
    WriteBytes(store.Path(), c.bytes);
    if (c.unreadable) {
        ASSERT_EQ(::chmod(store.Path().c_str(), 0), 0);
    }

    LogCapture log;
    {
        // Root can read a file whatever its mode, which would defeat the unreadable case. This
        // object lives for the length of the block, so it covers the load and nothing after it.
        PermissionsApply asAPlayer;
        EXPECT_EQ(store.Load(), c.kept);
    }

    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string aside = store.Path() + ".damaged";
    EXPECT_EQ(log.Count(store.Path() + " is damaged"), 1) << log.Lines()[0];
    EXPECT_EQ(log.Count(c.problem), 1) << log.Lines()[0];
    EXPECT_EQ(log.Count("moved it to " + aside), 1) << log.Lines()[0];
    // The singular is a prefix of the plural, so one text matches both "1 good record" and "2 good
    // records".
    const std::string outcome = c.kept.empty() ? std::string("started from defaults")
                                               : "kept its " + std::to_string(c.kept.size()) + " good record";
    EXPECT_EQ(log.Count(outcome), 1) << log.Lines()[0];

    EXPECT_FALSE(Exists(store.Path()));
    if (c.unreadable) {
        // A rename keeps the file's mode, so the set-aside file is still unreadable until this.
        ASSERT_EQ(::chmod(aside.c_str(), 0600), 0);
    }
    // The set-aside file holds the original bytes, not a repaired version.
    EXPECT_EQ(ReadBytes(aside), c.bytes);

    // The folder is usable again: the next load is quiet and empty.
    log.Clear();
    // The good records were in the result of the first Load and were not written back, so a caller
    // that wants to keep them has to save them.
    EXPECT_TRUE(FilePrefsStore(dir.Path()).Load().empty());
    EXPECT_TRUE(log.Lines().empty());
}

// The padding alone is as long as the limit, so the text around it takes the file over. Level1
// would be a good record, yet the case expects none kept: the size is refused before any record is
// read.
std::string TooLarge() {
    std::string text = "{\"Level1\": 1, \"pad\": \"";
    text.append(FilePrefsStore::MAX_FILE_BYTES, 'x');
    return text + "\"}";
}

// Records that were complete before a cut or stray text are kept, but a number that runs into the
// end of the file is not, as it may have lost digits. HugeNumber is 2^64, too big for the parser's
// integer types, so it becomes a float and is reported as not an integer rather than out of range.
// ManyBadRecords has five bad values; the log describes three and sums up the rest as "and 2
// more".
INSTANTIATE_TEST_SUITE_P(
    Prefs, DamagedFileTest,
    ::testing::Values(
        DamagedCase{"Garbage", std::string("\x89PNG\0\xff\xfe{\"Level1\"", 13), "not JSON"},
        DamagedCase{"CutShort", "{\"Level1\": 1, \"Lev", "not JSON", {{"Level1", 1}}},
        // "Score": 125 cut to 12 must not read as 12.
        DamagedCase{"CutInsideANumber", "{\"Level1\": 1, \"Score\": 12", "not JSON", {{"Level1", 1}}},
        DamagedCase{"TrailingText", "{\"Level1\": 1} x", "not JSON", {{"Level1", 1}}},
        DamagedCase{"Array", "[1, 2, 3]", "not a JSON object but array"},
        DamagedCase{"Number", "42", "not a JSON object but number"},
        DamagedCase{"StringValue", "{\"Level1\": 1, \"Score\": \"12\"}",
                    "value of \"Score\" is string, not an integer", {{"Level1", 1}}},
        DamagedCase{"BoolValue", "{\"levelOn\": true}", "value of \"levelOn\" is boolean"},
        DamagedCase{"NullValue", "{\"Level2\": null, \"Level3\": 1}", "value of \"Level2\" is null",
                    {{"Level3", 1}}},
        DamagedCase{"NestedValue", "{\"Level1\": 1, \"Level2\": {\"a\": [1, {\"b\": 2}]}, \"Level3\": 1}",
                    "value of \"Level2\" is object", {{"Level1", 1}, {"Level3", 1}}},
        DamagedCase{"FloatValue", "{\"Level1\": 1.5}", "value of \"Level1\" (1.5) is not an integer"},
        DamagedCase{"WholeFloatValue", "{\"Level1\": 1.0}", "(1.0) is not an integer"},
        DamagedCase{"AboveInt32", "{\"Score\": 2147483648}", "(2147483648) is outside the 32-bit range"},
        DamagedCase{"BelowInt32", "{\"Score\": -2147483649}", "(-2147483649) is outside the 32-bit range"},
        DamagedCase{"HugeNumber", "{\"Score\": 18446744073709551616}",
                    "\"Score\" (18446744073709551616) is not an integer"},
        DamagedCase{"ManyBadRecords", "{\"a\": true, \"b\": \"x\", \"c\": [], \"d\": 0.5, \"e\": null, \"Level0\": 1}",
                    "; and 2 more", {{"Level0", 1}}},
        DamagedCase{"TooLarge", TooLarge(), "larger than 1048576 bytes"},
        DamagedCase{"Empty", "", "empty file"},
        DamagedCase{"Unreadable", "{\"Level1\": 1}", "unreadable", {}, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(FilePrefsStoreTest, SetAsideNeverOverwritesAnEarlierOne) {
    FilePrefsStore store(dir.Path());
    const std::string names[] = {".damaged", ".damaged-2", ".damaged-3"};
    // Bad in three ways, as broken text, as an array and as a null value, and none holds a good
    // record, so each load comes back empty.
    const std::string contents[] = {"first", "[\"second\"]", "{\"third\": null}"};
    for (int i = 0; i < 3; ++i) {
        WriteBytes(store.Path(), contents[i]);
        log.Clear();
        EXPECT_TRUE(store.Load().empty());
        ASSERT_EQ(log.Lines().size(), 1u);
        // The space at the end keeps ".damaged" from also matching ".damaged-2".
        EXPECT_EQ(log.Count("moved it to " + store.Path() + names[i] + " "), 1) << log.Lines()[0];
    }
    // Compared after all three loads, so a later file that replaced an earlier one would show up
    // here.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadBytes(store.Path() + names[i]), contents[i]) << names[i];
}

TEST_F(FilePrefsStoreTest, DirectoryInPlaceOfTheFileIsSetAside) {
    FilePrefsStore store(dir.Path());
    ASSERT_EQ(::mkdir(store.Path().c_str(), 0700), 0);
    EXPECT_TRUE(store.Load().empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count("not a regular file"), 1) << log.Lines()[0];
    // Moving the directory away frees the name, so the save can put a real file there.
    ASSERT_TRUE(store.Save({{"Level1", 1}}));
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), (PrefsValues{{"Level1", 1}}));
}

// --- Interrupted and failed writes ----------------------------------------

TEST_F(FilePrefsStoreTest, WriteInterruptedBeforeRenameLeavesOldFileWhole) {
    FilePrefsStore store(dir.Path());
    ASSERT_TRUE(store.Save({{"Level1", 1}, {"Score", 10}}));
    const auto before = ReadBytes(store.Path());
    ASSERT_TRUE(before);

    // The "crash" happens after the new contents are complete on disk.
    std::string tempSeen;
    // The hook runs once the temp file is written, and returning false makes Save stop before the
    // rename and report failure. The temp file is read inside the hook, at the very moment of the
    // "crash".
    store.SetBeforeRename([&] {
        tempSeen = ReadBytes(dir / FilePrefsStore::TEMP_NAME).value_or("");
        return false;
    });
    EXPECT_FALSE(store.Save({{"Level1", 1}, {"Level2", 1}, {"Score", 99}}));
    // With exceptions turned off, bad text gives a discarded value, so a missing or half-written
    // temp file fails the next line instead of throwing.
    nlohmann::json temp = nlohmann::json::parse(tempSeen, nullptr, false);
    ASSERT_FALSE(temp.is_discarded()) << tempSeen;
    EXPECT_EQ(temp.value("Score", 0), 99);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(store.Path()), 1);
    // Compared byte for byte, so even rewriting the same values in another form would fail.
    EXPECT_EQ(ReadBytes(store.Path()), before);

    // A restart sees the old values, whatever the temp file left behind holds.
    log.Clear();
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), (PrefsValues{{"Level1", 1}, {"Score", 10}}));
    EXPECT_TRUE(log.Lines().empty());

    // And the next save goes through, over the leftover temp file.
    store.SetBeforeRename(nullptr);
    ASSERT_TRUE(store.Save({{"Score", 11}}));
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), (PrefsValues{{"Score", 11}}));
    EXPECT_FALSE(Exists(dir / FilePrefsStore::TEMP_NAME));
}

struct BlockedCase {
    const char* name;
    const char* blocker;  // made as a directory or a file under the folder
    // Also tells whether an old file can exist: a blocking file stands where a parent folder is
    // needed, so nothing can have been saved there.
    bool blockerIsFile;
    const char* folderBelow;  // store folder, relative to the temp folder
    int error;
};

void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.name; }

class BlockedSaveTest : public ::testing::TestWithParam<BlockedCase> {
protected:
    TempFolder dir;
};

// Works as root too: no permission bits are involved.
TEST_P(BlockedSaveTest, LogsFileAndOsErrorKeepsOldFileAndSucceedsOnceUnblocked) {
    const BlockedCase& c = GetParam();
    const std::string folder = dir / c.folderBelow;
    FilePrefsStore store(folder);
    const bool hadOldFile = !c.blockerIsFile;
    if (hadOldFile) {
        ASSERT_TRUE(store.Save({{"Level1", 1}}));
    }
    // Without an old file this records its absence, and the comparison after the failed save then
    // demands that none has appeared.
    const auto before = ReadBytes(store.Path());

    const std::string blocker = dir / c.blocker;
    if (c.blockerIsFile)
        WriteBytes(blocker, "in the way");
    else
        ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);

    LogCapture log;
    EXPECT_FALSE(store.Save({{"Level1", 1}, {"Level2", 1}}));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Count(store.Path()), 1) << log.Lines()[0];
    // The log must carry the system's own text for the error, so the expected words come from
    // strerror, not from a literal.
    EXPECT_EQ(log.Count(std::strerror(c.error)), 1) << log.Lines()[0];
    EXPECT_EQ(ReadBytes(store.Path()), before);
    if (hadOldFile) {
        EXPECT_EQ(FilePrefsStore(folder).Load(), (PrefsValues{{"Level1", 1}}));
    }

    std::error_code ignored;
    // Removes a file or an empty directory alike. The error is ignored because a blocker still in
    // place would make the next save fail.
    std::filesystem::remove(blocker, ignored);
    ASSERT_TRUE(store.Save({{"Level1", 1}, {"Level2", 1}}));
    EXPECT_EQ(FilePrefsStore(folder).Load(), (PrefsValues{{"Level1", 1}, {"Level2", 1}}));
}

// A directory under the temp file's name cannot be opened for writing, which gives EISDIR. A plain
// file named data cannot hold a subfolder, so creating data/droplet-run gives ENOTDIR.
INSTANTIATE_TEST_SUITE_P(Prefs, BlockedSaveTest,
                         ::testing::Values(BlockedCase{"TempNameTaken", "prefs.json.tmp", false, "", EISDIR},
                                           BlockedCase{"FolderIsAFile", "data", true, "data/droplet-run", ENOTDIR}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// --- Default folder ----------------------------------------------------------

class DefaultFolderTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so both variables are noted before each test
    // and put back after it; otherwise later tests would see changed values.
    void SetUp() override {
        Remember("XDG_DATA_HOME", savedXdg);
        Remember("HOME", savedHome);
    }
    void TearDown() override {
        Restore("XDG_DATA_HOME", savedXdg);
        Restore("HOME", savedHome);
    }
    // A null value unsets the variable, which is not the same as setting it to an empty string;
    // the cases below use both.
    static void Set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

private:
    static void Remember(const char* name, std::optional<std::string>& saved) {
        const char* value = std::getenv(name);
        // Copied into a string, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (value) saved = value;
    }
    static void Restore(const char* name, const std::optional<std::string>& saved) {
        // A variable that was unset at the start is unset again, not left empty.
        Set(name, saved ? saved->c_str() : nullptr);
    }
    std::optional<std::string> savedXdg, savedHome;
};

TEST_F(DefaultFolderTest, PrefersAbsoluteXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME wins, with or without a trailing slash. When it is unset, empty or
    // relative, the folder falls under HOME in .local/share. Every result ends in exactly one
    // slash.
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/droplet-run/"},
        {"/data/me/", "/home/me", "/data/me/droplet-run/"},
        {nullptr, "/home/me", "/home/me/.local/share/droplet-run/"},
        {"", "/home/me", "/home/me/.local/share/droplet-run/"},
        {"relative/data", "/home/me/", "/home/me/.local/share/droplet-run/"},
    };
    for (const Case& c : cases) {
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(FilePrefsStore::DefaultFolder(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << c.home;
    }
}

TEST_F(DefaultFolderTest, DefaultStoreSavesUnderXdgDataHome) {
    TempFolder dir;
    Set("XDG_DATA_HOME", dir.Path().c_str());
    // The folder is taken from the environment, so the variable has to be set before the store is
    // created.
    FilePrefsStore store;
    EXPECT_EQ(store.Path(), dir.Path() + "/droplet-run/prefs.json");
    ASSERT_TRUE(store.Save({{"Level1", 1}}));
    // Reading through an explicit folder shows that the default store wrote there, and that Save
    // made droplet-run itself.
    EXPECT_EQ(FilePrefsStore(dir / "droplet-run").Load(), (PrefsValues{{"Level1", 1}}));
}

}  // namespace
}  // namespace droplet
