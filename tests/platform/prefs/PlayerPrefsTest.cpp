/*
 * Exercises the values PlayerPrefs holds in memory, how it notes unsaved changes, and when those
 * changes reach a store. The fixture resets the static PlayerPrefs around each test; most tests
 * then install either a store in memory, which counts loads and saves and can be told to fail, or
 * a FilePrefsStore over a temporary folder. Values set through SetInt travel to the store on Save
 * or SaveIfDue, and the tests check them in the shared record or by reading the folder through a
 * second FilePrefsStore. Installing a new store over the same folder plays the part of a restart.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/TempFolder.h"

namespace droplet {
namespace {

using test::Exists;
using test::PermissionsApply;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// A store in memory that counts what reaches it; the test keeps the record
// after PlayerPrefs takes the store.
struct StoreRecord {
    PrefsValues stored;
    int loads = 0;
    int saveCalls = 0;
    int failuresLeft = 0;  // saves that fail before they start to succeed
};

class RecordingStore : public PrefsStore {
public:
    // Shared ownership keeps the record valid for the test however long PlayerPrefs holds on to
    // the store.
    explicit RecordingStore(std::shared_ptr<StoreRecord> r) : record(std::move(r)) {}
    PrefsValues Load() override {
        ++record->loads;
        return record->stored;
    }
    bool Save(const PrefsValues& values) override {
        // Counted before the failure check, so saveCalls is the number of tries, not of successes:
        // with failuresLeft at 2, three calls leave saveCalls at 3 and only the third reaches
        // stored.
        ++record->saveCalls;
        if (record->failuresLeft > 0) {
            // A failing save leaves stored as it was, so a test can still see what was written
            // last.
            --record->failuresLeft;
            return false;
        }
        record->stored = values;
        return true;
    }

private:
    std::shared_ptr<StoreRecord> record;
};

class PlayerPrefsTest : public ::testing::Test {
protected:
    // PlayerPrefs is static and would carry values from one test into the next within a process.
    // Resetting on both sides also means a test need not rely on what ran before it.
    void SetUp() override { PlayerPrefs::Use(nullptr); }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    std::shared_ptr<StoreRecord> UseRecordingStore(PrefsValues stored = {}) {
        auto record = std::make_shared<StoreRecord>();
        // The record has to be filled before Use is called, because Use loads the store at once.
        // For the same reason the record a caller gets back already shows one load.
        record->stored = std::move(stored);
        PlayerPrefs::Use(std::make_unique<RecordingStore>(record));
        return record;
    }
};

TEST_F(PlayerPrefsTest, MemoryOnlyStoreReadsWritesAndDeletes) {
    EXPECT_EQ(PlayerPrefs::GetInt("Level3"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("levelOn", 1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Score"));

    // The lowest int must come back as an ordinary value, not be taken as a mark for a missing
    // key; the default of 5 below would show the difference.
    PlayerPrefs::SetInt("Score", INT_MIN);
    PlayerPrefs::SetInt("Level3", 1);
    PlayerPrefs::SetInt("Level3", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Score", 5), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("Level3"), 3);
    EXPECT_TRUE(PlayerPrefs::HasKey("Score"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));  // a prefix is not a key

    PlayerPrefs::DeleteKey("Score");
    EXPECT_FALSE(PlayerPrefs::HasKey("Score"));
    EXPECT_EQ(PlayerPrefs::GetInt("Score", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Level3"), 3);

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("Level3"));
    PlayerPrefs::Save();  // nowhere to write: harmless
    EXPECT_EQ(PlayerPrefs::GetInt("Level3"), 0);
}

TEST_F(PlayerPrefsTest, UseLoadsTheStoreAtOnceAndDropsUnsavedValues) {
    // Set while there is no store, so this value lives in memory alone. Loading a store replaces
    // the whole set of values instead of merging into it, which is why the key is gone below.
    PlayerPrefs::SetInt("Unsaved", 4);
    auto record = UseRecordingStore({{"Level1", 1}, {"Score", 30}});
    EXPECT_EQ(record->loads, 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Score"), 30);
    EXPECT_FALSE(PlayerPrefs::HasKey("Unsaved"));

    // Just loaded: nothing to save.
    PlayerPrefs::Save();
    EXPECT_EQ(record->saveCalls, 0);

    PlayerPrefs::Use(nullptr);
    EXPECT_FALSE(PlayerPrefs::HasKey("Level1"));
}

TEST_F(PlayerPrefsTest, SaveWritesOnlyWhenSomethingChanged) {
    auto record = UseRecordingStore({{"Level1", 1}});
    // The steps share one record and run in order, so expectedSaves is a running total and
    // expectedStored builds on the earlier steps. Moving or inserting a step changes what the
    // later ones must expect.
    struct Step {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and reach
        // PlayerPrefs through its static methods.
        void (*change)();
        int expectedSaves;
        PrefsValues expectedStored;
    };
    const Step steps[] = {
        {"nothing", [] {}, 0, {{"Level1", 1}}},
        {"set a new key", [] { PlayerPrefs::SetInt("Level2", 1); }, 1, {{"Level1", 1}, {"Level2", 1}}},
        {"nothing after a save", [] {}, 1, {{"Level1", 1}, {"Level2", 1}}},
        {"set the same value", [] { PlayerPrefs::SetInt("Level2", 1); }, 1, {{"Level1", 1}, {"Level2", 1}}},
        {"delete a missing key", [] { PlayerPrefs::DeleteKey("Level9"); }, 1, {{"Level1", 1}, {"Level2", 1}}},
        {"change a value", [] { PlayerPrefs::SetInt("Level2", 3); }, 2, {{"Level1", 1}, {"Level2", 3}}},
        {"change and change back", [] {
             // Level1 goes 1, 0, 1 and ends equal to what is stored, yet the total rises from 2 to
             // 3. A change is noted when it is made, not found by comparing with the last save.
             PlayerPrefs::SetInt("Level1", 0);
             PlayerPrefs::SetInt("Level1", 1);
         }, 3, {{"Level1", 1}, {"Level2", 3}}},
        {"delete a key", [] { PlayerPrefs::DeleteKey("Level1"); }, 4, {{"Level2", 3}}},
        {"delete all", [] { PlayerPrefs::DeleteAll(); }, 5, {}},
        {"delete all when empty", [] { PlayerPrefs::DeleteAll(); }, 5, {}},
    };
    for (const Step& step : steps) {
        step.change();
        PlayerPrefs::Save();
        EXPECT_EQ(record->saveCalls, step.expectedSaves) << step.what;
        EXPECT_EQ(record->stored, step.expectedStored) << step.what;
    }
}

TEST_F(PlayerPrefsTest, FailedSaveIsRetriedByTheNextSave) {
    auto record = UseRecordingStore();
    // Two saves fail and the third goes through. The change has to stay pending after each
    // failure, or the third Save would find nothing to do.
    record->failuresLeft = 2;
    PlayerPrefs::SetInt("Level1", 1);

    PlayerPrefs::Save();
    PlayerPrefs::Save();
    EXPECT_EQ(record->saveCalls, 2);
    EXPECT_TRUE(record->stored.empty());
    EXPECT_EQ(PlayerPrefs::GetInt("Level1"), 1);  // still in memory

    PlayerPrefs::Save();
    EXPECT_EQ(record->saveCalls, 3);
    EXPECT_EQ(record->stored, (PrefsValues{{"Level1", 1}}));

    // The successful save cleared the pending change, so this call does not reach the store and
    // the count stays at 3.
    PlayerPrefs::Save();
    EXPECT_EQ(record->saveCalls, 3);
}

// --- Through the file store --------------------------------------------------

class PlayerPrefsFileTest : public PlayerPrefsTest {
protected:
    // Builds a new store on the same folder at each call, so the values that follow come from the
    // file and not from memory left by the previous store.
    void UseFolder() { PlayerPrefs::Use(std::make_unique<FilePrefsStore>(dir.Path())); }
    std::string PrefsFile() const { return dir / FilePrefsStore::FILE_NAME; }

    // TearDown runs before the fixture's members are destroyed, so PlayerPrefs has been moved off
    // the store for this folder by the time the folder is removed.
    TempFolder dir;
    LogCapture log;
};

TEST_F(PlayerPrefsFileTest, ValuesSurviveARestart) {
    UseFolder();
    PlayerPrefs::SetInt("Level0", 1);
    PlayerPrefs::SetInt("Level1", 3);
    PlayerPrefs::SetInt("Score", 120);
    PlayerPrefs::SetInt("Gone", 8);
    PlayerPrefs::Save();
    // The first save already wrote Gone to the file. Its absence after the restart shows that a
    // later save also carries deletions, not just new values.
    PlayerPrefs::DeleteKey("Gone");
    PlayerPrefs::Save();

    UseFolder();  // as the next launch would
    EXPECT_EQ(PlayerPrefs::GetInt("Level0"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Level1"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Score"), 120);
    EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
    EXPECT_EQ(PlayerPrefs::GetInt("Level2"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("levelOn", 1), 1);
    // Starting on an empty folder is a normal first launch, so neither that load nor the later
    // ones may log.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PlayerPrefsFileTest, SaveWithoutChangesLeavesTheFileAlone) {
    UseFolder();
    PlayerPrefs::SetInt("Level1", 1);
    PlayerPrefs::Save();
    // Equal results mean the file was not replaced between two calls. The modification time is
    // compared too, because a file system may give a freed inode number to a new file.
    auto identity = [&] {
        struct stat info {};
        EXPECT_EQ(::stat(PrefsFile().c_str(), &info), 0);
        // Each write renames a new file into place, so the inode changes.
        return std::make_tuple(info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    };
    const auto first = identity();

    PlayerPrefs::Save();
    PlayerPrefs::SetInt("Level1", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(identity(), first);

    PlayerPrefs::SetInt("Level2", 1);
    PlayerPrefs::Save();
    EXPECT_NE(identity(), first);
}

TEST_F(PlayerPrefsFileTest, DamagedFileStartsFromDefaultsAndTheNextSaveWritesAGoodOne) {
    // This is well-formed JSON, but the value is a string where an int is needed, and that is
    // enough for the file to count as damaged.
    WriteBytes(PrefsFile(), "{\"Level1\": \"won\"}");
    UseFolder();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("Level1"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("levelOn", 1), 1);

    PlayerPrefs::SetInt("Level1", 1);
    PlayerPrefs::Save();
    UseFolder();
    EXPECT_EQ(PlayerPrefs::GetInt("Level1"), 1);
    // The unreadable bytes are kept beside the new file under another name. The log still holds
    // one line, so the second load found a good file.
    EXPECT_EQ(ReadBytes(PrefsFile() + ".damaged"), "{\"Level1\": \"won\"}");
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PlayerPrefsFileTest, FailedFileSaveIsRetriedByTheNextSave) {
    UseFolder();
    PlayerPrefs::SetInt("Level1", 1);
    PlayerPrefs::Save();

    const std::string blocker = dir / FilePrefsStore::TEMP_NAME;
    // A folder sitting under the temporary file's name stops the store from writing there, so the
    // save fails before the real file is replaced.
    ASSERT_EQ(::mkdir(blocker.c_str(), 0700), 0);
    PlayerPrefs::SetInt("Level2", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(log.Count("could not save " + PrefsFile()), 1);
    // A separate store reads the file without touching the values in PlayerPrefs. Level2 is still
    // pending there while the file keeps its earlier, complete contents.
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), (PrefsValues{{"Level1", 1}}));

    ASSERT_EQ(::rmdir(blocker.c_str()), 0);
    PlayerPrefs::Save();  // no new change, but the last one never landed
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), (PrefsValues{{"Level1", 1}, {"Level2", 1}}));
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace droplet

namespace droplet {
namespace {

// --- Autosave ----------------------------------------------------------------

TEST_F(PlayerPrefsTest, SaveIfDueSavesAChangeOnceItHasWaitedTheAutosaveDelay) {
    auto record = UseRecordingStore();
    const double wait = PlayerPrefs::AUTOSAVE_SECONDS;
    PlayerPrefs::SaveIfDue(100.0);  // nothing to save: no clock starts
    PlayerPrefs::SetInt("Level1", 1);
    PlayerPrefs::SaveIfDue(500.0);  // the wait starts here, not at 100
    PlayerPrefs::SaveIfDue(500.0 + wait - 0.01);
    EXPECT_EQ(record->saveCalls, 0);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    // The delay includes its end point: exactly wait seconds after 500 the save is due, while 0.01
    // seconds earlier it was not.
    PlayerPrefs::SaveIfDue(500.0 + wait);
    EXPECT_EQ(record->saveCalls, 1);
    EXPECT_EQ(record->stored, (PrefsValues{{"Level1", 1}}));
    EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());

    // Nothing new: no more saves however long it waits.
    PlayerPrefs::SaveIfDue(10000.0);
    EXPECT_EQ(record->saveCalls, 1);

    // A flush in between restarts nothing: the change is already saved.
    PlayerPrefs::SetInt("Level2", 1);
    PlayerPrefs::SaveIfDue(20000.0);
    PlayerPrefs::Save();
    EXPECT_EQ(record->saveCalls, 2);
    PlayerPrefs::SaveIfDue(20000.0 + wait);
    EXPECT_EQ(record->saveCalls, 2);
}

TEST_F(PlayerPrefsTest, AFailedAutosaveWaitsTheDelayAgainBeforeItsNextTry) {
    auto record = UseRecordingStore();
    record->failuresLeft = 1;
    const double wait = PlayerPrefs::AUTOSAVE_SECONDS;
    PlayerPrefs::SetInt("Score", 40);
    PlayerPrefs::SaveIfDue(0.0);
    PlayerPrefs::SaveIfDue(wait);
    EXPECT_EQ(record->saveCalls, 1);  // failed
    // The failure at wait does not start the next delay; this first call after it does. The retry
    // is therefore due at (wait + 0.5) + wait = 2 * wait + 0.5, and a call at 2 * wait + 0.49 is
    // still too early.
    PlayerPrefs::SaveIfDue(wait + 0.5);
    PlayerPrefs::SaveIfDue(2 * wait + 0.49);
    EXPECT_EQ(record->saveCalls, 1);
    PlayerPrefs::SaveIfDue(2 * wait + 0.5);
    EXPECT_EQ(record->saveCalls, 2);
    EXPECT_EQ(record->stored, (PrefsValues{{"Score", 40}}));
}

// --- Folders the game cannot write ---------------------------------------------

TEST_F(PlayerPrefsFileTest, AReadOnlyFolderLogsOnceAndTheGamePlaysOnFromMemory) {
    UseFolder();
    PlayerPrefs::SetInt("Level0", 1);
    PlayerPrefs::Save();
    // Mode 0555 still lets files be found and read but forbids creating or renaming them in the
    // folder, so loading works and saving fails.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    {
        // For a run as root, this scope has to cover the loads and saves that should meet the
        // folder's mode.
        PermissionsApply asAPlayer;
        UseFolder();  // a restart into the read-only folder reads what is there
        EXPECT_EQ(PlayerPrefs::GetInt("Level0"), 1);
        // Each round makes a new change and tries to save it, so failures repeat with fresh data.
        // Still, the log may hold one line for the whole run of them.
        for (int win = 1; win <= 5; ++win) {
            PlayerPrefs::SetInt("Level" + std::to_string(win), 1);
            PlayerPrefs::SaveIfDue(10.0 * win);
            PlayerPrefs::SaveIfDue(10.0 * win + PlayerPrefs::AUTOSAVE_SECONDS);
            PlayerPrefs::Save();
        }
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Count("could not save " + PrefsFile()), 1);
        EXPECT_EQ(log.Count(std::strerror(EACCES)), 1) << log.Lines()[0];
        for (int level = 0; level <= 5; ++level) EXPECT_EQ(PlayerPrefs::GetInt("Level" + std::to_string(level)), 1);
        EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), (PrefsValues{{"Level0", 1}}));
    }
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    PlayerPrefs::Save();  // writable again: everything lands
    // Level0 from before the restart plus Level1 to Level5 from the loop make six keys, so no
    // change made during the failures was lost.
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load().size(), 6u);
}

TEST_F(PlayerPrefsFileTest, AFolderThatDoesNotExistIsMadeByTheFirstSave) {
    // Two levels are missing here, new and droplet-run, so the save has to make the whole path and
    // not just the last folder.
    const std::string nested = dir / "new/droplet-run";
    PlayerPrefs::Use(std::make_unique<FilePrefsStore>(nested));
    EXPECT_TRUE(log.Lines().empty());
    PlayerPrefs::SetInt("Level0", 1);
    PlayerPrefs::Save();
    EXPECT_EQ(FilePrefsStore(nested).Load(), (PrefsValues{{"Level0", 1}}));
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace droplet
