// Kills a process at random moments while it saves its preferences over and
// over, and checks after each kill that the file holds one whole record set
// (the last one saved, or the one being saved), never a torn or empty one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/TempFolder.h"

namespace droplet {
namespace {

using test::Exists;
using test::ReadBytes;
using test::TempFolder;

constexpr int KILLS = 200;
constexpr int LEVELS = 12;

// Generation g of the record set: every value follows from g.
PrefsValues RecordSet(int g) {
    PrefsValues values{{"gen", g}, {"Score", g * 5}, {"levelOn", g % 7 + 1}};
    for (int i = 0; i < LEVELS; ++i) values["Level" + std::to_string(i)] = (g + i) % 4;
    return values;
}

// The child: saves generation after generation until it is killed.
[[noreturn]] void SaveForever(const std::string& folder, int firstGeneration) {
    FilePrefsStore store(folder);
    for (int g = firstGeneration;; ++g) store.Save(RecordSet(g));
}

// The generation a whole record set on disk holds, or -1 (with why) when
// the file is torn, empty or inconsistent.
int GenerationOf(const std::string& text, std::string& why) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "not a JSON object: '" + text.substr(0, 80) + "'";
        return -1;
    }
    PrefsValues read;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_number_integer()) {
            why = "a value that is not an integer";
            return -1;
        }
        read[key] = value.get<int>();
    }
    const int g = read.count("gen") ? read["gen"] : -1;
    if (g < 0 || read != RecordSet(g)) {
        why = "not one generation's record set";
        return -1;
    }
    return g;
}

void SleepMicroseconds(long us) {
    timespec ts{us / 1000000, (us % 1000000) * 1000};
    while (::nanosleep(&ts, &ts) != 0) {
    }
}

TEST(FilePrefsStoreCrash, AKillDuringASaveLeavesTheOldOrTheNewWholeRecordSet) {
    TempFolder dir;
    const std::string file = dir / FilePrefsStore::FILE_NAME;
    const std::string temp = dir / FilePrefsStore::TEMP_NAME;
    Random delays(2024);
    int last = -1;          // the generation found after the previous kill
    int killsMidSave = 0;   // kills that left a temp file: they hit a save
    int advanced = 0;       // kills after which a newer set was in place

    for (int kill = 0; kill < KILLS; ++kill) {
        // Each run starts from what the last one left, as a restarted game would.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) SaveForever(dir.Path(), last + 1);
        SleepMicroseconds(delays.Range(100, 6000));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended on its own";

        if (Exists(temp)) ++killsMidSave;
        if (!Exists(file)) {
            // Only before the first save ever finished.
            ASSERT_EQ(last, -1) << "the file vanished after kill " << kill;
            continue;
        }
        std::string why;
        const int g = GenerationOf(ReadBytes(file).value_or(""), why);
        ASSERT_GE(g, 0) << "kill " << kill << " left a torn file: " << why;
        ASSERT_GE(g, last) << "kill " << kill << " went back to an older record set";
        if (g > last) ++advanced;
        last = g;
    }

    // The kills did land inside saves, and saves did go through between them.
    EXPECT_GT(killsMidSave, 0);
    EXPECT_GT(advanced, KILLS / 10);
    // A restart reads the last set quietly; the temp file left over is no harm.
    LogCapture log;
    EXPECT_EQ(FilePrefsStore(dir.Path()).Load(), RecordSet(last));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
    std::printf("%d kills: %d inside a save, %d after a newer set had landed, last generation %d\n", KILLS,
                killsMidSave, advanced, last);
}

}  // namespace
}  // namespace droplet
