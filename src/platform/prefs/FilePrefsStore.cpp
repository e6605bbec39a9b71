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

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace droplet {

namespace {

using Json = nlohmann::json;

std::string ErrorText(int error) { return std::strerror(error); }

// A key as it appears in log lines: quoted, with JSON escapes.
std::string Quoted(const std::string& key) { return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace); }

// Fills `out` from a prefs document, or returns false with `problem` saying
// what is wrong with it.
bool ParseValues(const std::string& text, PrefsValues& out, std::string& problem) {
    if (text.empty()) {
        problem = "empty file";
        return false;
    }
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = "not JSON";
        return false;
    }
    if (!doc.is_object()) {
        problem = std::string("not a JSON object but ") + doc.type_name();
        return false;
    }
    PrefsValues values;
    for (const auto& [key, value] : doc.items()) {
        if (value.is_number_float()) {
            problem = "value of " + Quoted(key) + " (" + value.dump() + ") is not an integer";
            return false;
        }
        if (!value.is_number_integer()) {
            problem = "value of " + Quoted(key) + " is " + value.type_name() + ", not an integer";
            return false;
        }
        bool inRange = value.is_number_unsigned() ? value.get<uint64_t>() <= uint64_t(INT_MAX)
                                                   : value.get<int64_t>() >= INT_MIN && value.get<int64_t>() <= INT_MAX;
        if (!inRange) {
            problem = "value of " + Quoted(key) + " (" + value.dump() + ") is outside the 32-bit range";
            return false;
        }
        values.emplace(key, value.get<int>());
    }
    out = std::move(values);
    return true;
}

// Reads a whole regular file. Returns 0, or the errno that stopped it
// (ENOENT when there is no file).
int ReadFile(const std::string& path, std::string& text, std::string& problem) {
    // Non-blocking, so that a FIFO in the file's place cannot hang the game.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        int error = errno;
        ::close(fd);
        return error;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        problem = "not a regular file";
        return EINVAL;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            return error;
        }
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return 0;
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

}  // namespace

FilePrefsStore::FilePrefsStore(std::string folderPath) : folder(std::move(folderPath)) {
    std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    path = prefix + FILE_NAME;
    tempPath = prefix + TEMP_NAME;
}

std::string FilePrefsStore::DefaultFolder() { return Files::UserFolder("XDG_DATA_HOME", ".local/share"); }

PrefsValues FilePrefsStore::Load() {
    std::string text, problem;
    int error = ReadFile(path, text, problem);
    if (error == ENOENT && problem.empty()) return {};
    PrefsValues values;
    if (error == 0 && ParseValues(text, values, problem)) return values;
    if (problem.empty()) problem = "unreadable: " + ErrorText(error);

    // Keep the damaged file for the player (or a bug report) and start over.
    std::string line = "Prefs: " + path + " is damaged (" + problem + "); ";
    int moveError = 0;
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        moveError = RenameNoReplace(path, aside);
        if (moveError == 0) {
            Log::Write(line + "moved it to " + aside + " and started from defaults");
            return {};
        }
        if (moveError != EEXIST) break;
    }
    Log::Write(line + "could not move it aside (" + ErrorText(moveError) + ") and started from defaults");
    return {};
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
