#pragma once
#include <functional>
#include <string>

#include "platform/prefs/PrefsStore.h"

namespace droplet {

// The native store: one JSON object of integers, FILE_NAME in a folder.
// Saves replace the file atomically (temp file in the same folder, fsync,
// rename, fsync of the folder), so a crash leaves either the old or the new
// file. A damaged file (not JSON, cut short, records of another type, too
// large, unreadable) is renamed aside (prefs.json.damaged, then
// prefs.json.damaged-2, ...) with one log line, and loading keeps its good
// records: the integers it could read whole.
class FilePrefsStore : public PrefsStore {
public:
    static constexpr const char* FILE_NAME = "prefs.json";
    // The temp file's name; a leftover from a crash is overwritten next save.
    static constexpr const char* TEMP_NAME = "prefs.json.tmp";
    // A larger file is damaged, not read: the game's own are a few hundred bytes.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    // `folder` holds the file; it is created, with its parents, on save.
    explicit FilePrefsStore(std::string folder = DefaultFolder());

    // The user's data folder for the game: "$XDG_DATA_HOME/droplet-run/" when
    // XDG_DATA_HOME is an absolute path, else "$HOME/.local/share/droplet-run/"
    // (the home from the password database when HOME is unset). Ends in '/'.
    static std::string DefaultFolder();

    // The full path of the prefs file.
    const std::string& Path() const { return path; }

    PrefsValues Load() override;
    // A failure logs one line naming the file and the OS error; the same
    // failure again is quiet until a save succeeds.
    bool Save(const PrefsValues& values) override;

    // Test seam, empty by default: called during each save once the temp file
    // is written and synced, just before the rename. Returning false stops the
    // save there as a crash would: the temp file stays, the prefs file is
    // untouched, and Save logs and returns false.
    void SetBeforeRename(std::function<bool()> hook) { beforeRename = std::move(hook); }

private:
    std::string folder;
    std::string path;
    std::string tempPath;
    std::function<bool()> beforeRename;
    std::string lastFailure;
};

}  // namespace droplet
