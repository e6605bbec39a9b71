#include "platform/prefs/FilePrefsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

namespace droplet {

namespace {

using Json = nlohmann::json;

std::string ErrorText(int error) { return std::strerror(error); }

// A key as it appears in log lines: quoted, with JSON escapes, cut short.
std::string Quoted(const std::string& key) { return JsonText::Quote(Json(key)); }

// What is wrong with one record's value, or "" for a 32-bit integer.
std::string RecordProblem(const Json& value) {
    if (value.is_number_float()) return "(" + JsonText::Quote(value) + ") is not an integer";
    if (!value.is_number_integer()) return std::string("is ") + value.type_name() + ", not an integer";
    bool inRange = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(INT_MAX)
                                               : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
    return inRange ? "" : "(" + JsonText::Quote(value) + ") is outside the 32-bit range";
}

// Fills `out` with the good records of a prefs document and `bad` with what
// is wrong with each other one. False, with `problem` saying why, when the
// text holds no records at all (not JSON, not an object).
bool ParseValues(const std::string& text, PrefsValues& out, std::vector<std::string>& bad, std::string& problem) {
    if (text.empty()) {
        problem = "empty file";
        return false;
    }
    Json doc;
    if (!JsonText::Parse(text, doc, problem)) {
        problem = "not JSON: " + problem;
        return false;
    }
    if (!doc.is_object()) {
        problem = std::string("not a JSON object but ") + doc.type_name();
        return false;
    }
    for (const auto& [key, value] : doc.items()) {
        std::string wrong = RecordProblem(value);
        if (wrong.empty())
            out.emplace(key, value.get<int>());
        else
            bad.push_back("value of " + Quoted(key) + " " + wrong);
    }
    return true;
}

// The bad records of a file, as one log line lists them.
std::string Listed(const std::vector<std::string>& bad) {
    constexpr size_t SHOWN = 5;
    std::string list;
    for (size_t i = 0; i < bad.size() && i < SHOWN; ++i) list += (i ? "; " : "") + bad[i];
    if (bad.size() > SHOWN) list += "; and " + std::to_string(bad.size() - SHOWN) + " more";
    return list;
}

// Renames without ever replacing `to`: fails with EEXIST when it exists.
int RenameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // File systems without RENAME_NOREPLACE: check first (racy, but only
    // against another copy of the game running in the same folder).
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += size_t(n);
    }
    return 0;
}

// Creates `to` (never replacing it: EEXIST when it exists) holding text,
// synced. Returns 0 or the errno.
int WriteNewFile(const std::string& to, const std::string& text) {
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    int error = WriteAll(fd, text);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error) ::unlink(to.c_str());
    return error;
}

}  // namespace

FilePrefsStore::FilePrefsStore(std::string folderPath) : folder(std::move(folderPath)) {
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    path = prefix + FILE_NAME;
    tempPath = prefix + TEMP_NAME;
}

std::string FilePrefsStore::DefaultFolder() { return Files::UserFolder("XDG_DATA_HOME", ".local/share"); }

PrefsValues FilePrefsStore::Load() {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return {};
    std::string text, problem;
    PrefsValues values;
    std::vector<std::string> bad;
    if (!Files::ReadText(path, MAX_FILE_BYTES, "FilePrefsStore::MAX_FILE_BYTES", text, problem)) {
        problem = "unreadable: " + problem;
    } else if (ParseValues(text, values, bad, problem)) {
        if (!bad.empty()) KeepBadRecords(text, values, bad);
        return values;
    }

    // Nothing in it can be read: keep it for the player (or a bug report)
    // and start over.
    std::string line = "Prefs: " + path + " is damaged (" + problem + "); ";
    std::string aside;
    int error = SetAside([this](const std::string& to) { return RenameNoReplace(path, to); }, aside);
    if (error == 0)
        Log::Write(line + "moved it to " + aside + " and started from defaults");
    else
        Log::Write(line + "could not move it aside (" + ErrorText(error) + ") and started from defaults");
    return {};
}

int FilePrefsStore::SetAside(const std::function<int(const std::string&)>& put, std::string& aside) const {
    int error = 0;
    for (int n = 1; n <= 1000; ++n) {
        aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        error = put(aside);
        if (error != EEXIST) return error;
    }
    return error;
}

void FilePrefsStore::KeepBadRecords(const std::string& text, const PrefsValues& good,
                                    const std::vector<std::string>& bad) {
    std::string line = "Prefs: " + path + " has " + std::to_string(bad.size()) + " bad record(s) (" + Listed(bad) +
                       "); kept the " + std::to_string(good.size()) + " good one(s)";
    std::string aside;
    int error = SetAside([&text](const std::string& to) { return WriteNewFile(to, text); }, aside);
    if (error != 0) {
        Log::Write(line + "; could not keep a copy of the file (" + ErrorText(error) +
                   "), so the bad ones are lost at the next save");
        return;
    }
    Log::Write(line + "; the file as it was is kept in " + aside);
    // The file now holds what survived, so the next start is quiet.
    Save(good);
}

bool FilePrefsStore::Save(const PrefsValues& values) {
    auto fail = [this](const std::string& step, int error) {
        Log::Write("Prefs: could not save " + path + ": " + step + (error ? ": " + ErrorText(error) : "") +
                   "; the values stay in memory and the next save tries again");
        return false;
    };

    Json doc = Json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    // Keys that are not valid UTF-8 are written with U+FFFD in their place.
    std::string text = doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";

    if (!folder.empty())
        if (int error = Files::MakeFolders(folder)) return fail("creating the folder " + folder, error);

    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("opening " + tempPath, errno);
    int error = WriteAll(fd, text);
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error) {
        ::unlink(tempPath.c_str());
        return fail("writing " + tempPath, error);
    }

    if (beforeRename && !beforeRename()) return fail("interrupted before the rename", 0);

    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(tempPath.c_str());
        return fail("renaming " + tempPath + " over it", error);
    }

    // Make the rename itself durable. File systems that cannot sync a folder
    // say EINVAL; there is nothing more to do on those.
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return fail("opening the folder to sync it", errno);
    error = ::fsync(dirFd) != 0 && errno != EINVAL ? errno : 0;
    ::close(dirFd);
    if (error) return fail("syncing the folder", error);
    return true;
}

}  // namespace droplet
