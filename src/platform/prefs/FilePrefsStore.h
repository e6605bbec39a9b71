#pragma once
#include <functional>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/prefs/PrefsStore.h"

namespace droplet {

// The native store: one JSON object of integers, FILE_NAME in a folder.
// Saves replace the file atomically (temp file in the same folder, fsync,
// rename, fsync of the folder), so a crash leaves either the old or the new
// file. Damage never costs a good record: a file with some bad records
// (values that are not 32-bit integers) loads its good ones, is copied aside
// as it was (prefs.json.damaged, then prefs.json.damaged-2, ...) and saved
// again with the good ones only; a file with none to read (not JSON, not an
// object, unreadable, larger than MAX_FILE_BYTES) is renamed aside and
// loading starts empty. Either way, one log line says what happened.
class FilePrefsStore : public PrefsStore {
public:
    // Largest prefs file read, in bytes.
    static constexpr size_t MAX_FILE_BYTES = size_t(1) << 20;
    static constexpr const char* FILE_NAME = "prefs.json";
    // The temp file's name; a leftover from a crash is overwritten next save.
    static constexpr const char* TEMP_NAME = "prefs.json.tmp";

    // `folder` holds the file; it is created, with its parents, on save.
    explicit FilePrefsStore(std::string folder = DefaultFolder());

    // The user's data folder for the game: "$XDG_DATA_HOME/droplet-run/" when
    // XDG_DATA_HOME is an absolute path, else "$HOME/.local/share/droplet-run/"
    // (the home from the password database when HOME is unset). Ends in '/'.
    static std::string DefaultFolder();

    // The full path of the prefs file.
    const std::string& Path() const { return path; }

    PrefsValues Load() override;
    // Failures log one line naming the file and the OS error.
    bool Save(const PrefsValues& values) override;

    // Test seam, empty by default: called during each save once the temp file
    // is written and synced, just before the rename. Returning false stops the
    // save there as a crash would: the temp file stays, the prefs file is
    // untouched, and Save logs and returns false.
    void SetBeforeRename(std::function<bool()> hook) { beforeRename = std::move(hook); }

private:
    // Tries put(name) on prefs.json.damaged, .damaged-2, ... while it says
    // EEXIST; returns its last result, with aside the name it was given.
    int SetAside(const std::function<int(const std::string&)>& put, std::string& aside) const;
    // Copies text aside and saves the good records in its place.
    void KeepBadRecords(const std::string& text, const PrefsValues& good, const std::vector<std::string>& bad);

    std::string folder;
    std::string path;
    std::string tempPath;
    std::function<bool()> beforeRename;
};

}  // namespace droplet
