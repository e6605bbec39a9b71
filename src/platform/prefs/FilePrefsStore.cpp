#include "platform/prefs/FilePrefsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace droplet {

namespace {

using Json = nlohmann::json;

std::string ErrorText(int error) { return std::strerror(error); }

// A key as it appears in log lines: quoted, with JSON escapes.
std::string Quoted(const std::string& key) { return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace); }

// Reads the records of a prefs document as it streams: the integers of the
// top-level object. Bad records (another type, a nested value, a number
// outside 32 bits) and where the text stops being JSON are problems; the
// good records before and around them are kept. A number that ends the text
// could be cut short, so it is kept only once something follows it.
class RecordReader : public nlohmann::json_sax<Json> {
public:
    PrefsValues good;
    std::vector<std::string> problems;

    explicit RecordReader(const std::string& fileText) : text(fileText) {}

    bool null() override { return Value("null"); }
    bool boolean(bool) override { return Value("boolean"); }
    bool number_integer(number_integer_t v) override { return Integer(v, std::to_string(v)); }
    bool number_unsigned(number_unsigned_t v) override {
        return v <= static_cast<number_unsigned_t>(INT_MAX) ? Integer(static_cast<int64_t>(v), std::to_string(v))
                                                             : OutOfRange(std::to_string(v));
    }
    bool number_float(number_float_t, const string_t& raw) override {
        Commit();
        if (depth == 1) problems.push_back("value of " + Quoted(currentKey) + " (" + raw + ") is not an integer");
        return true;
    }
    bool string(string_t&) override { return Value("string"); }
    bool binary(binary_t&) override { return Value("binary"); }
    bool start_object(std::size_t) override { return Open("object"); }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open("array"); }
    bool end_array() override { return Close(); }
    bool key(string_t& k) override {
        Commit();
        if (depth == 1) currentKey = k;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // A pending number that the text ends in may be cut short.
        size_t last = text.find_last_not_of(" \t\r\n");
        bool endsInDigit = last != std::string::npos && text[last] >= '0' && text[last] <= '9';
        if (!endsInDigit) Commit();
        pending.reset();
        problems.push_back(sawRoot ? "not JSON past its first records (cut short or written over?)" : "not JSON");
        return false;
    }

private:
    bool Value(const char* type) {
        Commit();
        if (!sawRoot) return Root(type);
        if (depth == 1) problems.push_back("value of " + Quoted(currentKey) + " is " + type + ", not an integer");
        return true;
    }
    bool Integer(int64_t v, const std::string& raw) {
        Commit();
        if (!sawRoot) return Root("number");
        if (depth != 1) return true;
        if (v < INT_MIN || v > INT_MAX) return OutOfRange(raw);
        pending = std::make_pair(currentKey, static_cast<int>(v));
        return true;
    }
    bool OutOfRange(const std::string& raw) {
        Commit();
        if (!sawRoot) return Root("number");
        if (depth == 1) problems.push_back("value of " + Quoted(currentKey) + " (" + raw + ") is outside the 32-bit range");
        return true;
    }
    bool Open(const char* type) {
        Commit();
        if (!sawRoot) {
            if (std::string(type) != "object") return Root(type);
            sawRoot = true;
        } else if (depth == 1) {
            problems.push_back("value of " + Quoted(currentKey) + " is " + type + ", not an integer");
        }
        ++depth;
        return true;
    }
    bool Close() {
        Commit();
        --depth;
        return true;
    }
    bool Root(const char* type) {
        problems.push_back(std::string("not a JSON object but ") + type);
        return false;
    }
    void Commit() {
        if (pending) good[pending->first] = pending->second;
        pending.reset();
    }

    const std::string& text;
    std::string currentKey;
    std::optional<std::pair<std::string, int>> pending;
    int depth = 0;
    bool sawRoot = false;
};

// The problems of a prefs document for one log line: the first few.
std::string Describe(const std::vector<std::string>& problems) {
    constexpr size_t SHOWN = 3;
    std::string out;
    for (size_t i = 0; i < problems.size() && i < SHOWN; ++i) out += (i ? "; " : "") + problems[i];
    if (problems.size() > SHOWN) out += "; and " + std::to_string(problems.size() - SHOWN) + " more";
    return out;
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
    const auto tooLarge = [&] {
        ::close(fd);
        problem = "larger than " + std::to_string(FilePrefsStore::MAX_FILE_BYTES) + " bytes";
        return EFBIG;
    };
    if (info.st_size > static_cast<off_t>(FilePrefsStore::MAX_FILE_BYTES)) return tooLarge();
    char buffer[4096];
    for (;;) {
        if (text.size() > FilePrefsStore::MAX_FILE_BYTES) return tooLarge();  // it grew while read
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
    if (error == 0) {
        if (text.empty()) {
            problem = "empty file";
        } else {
            RecordReader reader(text);
            Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, true);
            if (reader.problems.empty()) return reader.good;
            values = std::move(reader.good);
            problem = Describe(reader.problems);
        }
    }
    if (problem.empty()) problem = "unreadable: " + ErrorText(error);

    // Keep the damaged file for the player (or a bug report), and what of it
    // is good; the next save writes a whole one.
    const std::string kept = values.empty() ? "started from defaults"
                                            : "kept its " + std::to_string(values.size()) + " good record" +
                                                  (values.size() == 1 ? "" : "s");
    std::string line = "Prefs: " + path + " is damaged (" + problem + "); ";
    int moveError = 0;
    for (int n = 1; n <= 1000; ++n) {
        std::string aside = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
        moveError = RenameNoReplace(path, aside);
        if (moveError == 0) {
            Log::Write(line + "moved it to " + aside + " and " + kept);
            return values;
        }
        if (moveError != EEXIST) break;
    }
    Log::Write(line + "could not move it aside (" + ErrorText(moveError) + ") and " + kept);
    return values;
}

bool FilePrefsStore::Save(const PrefsValues& values) {
    auto fail = [this](const std::string& step, int error) {
        // One line for a failure; the same failure again (a read-only
        // folder at every autosave) is not logged until a save succeeds.
        std::string line = "Prefs: could not save " + path + ": " + step + (error ? ": " + ErrorText(error) : "") +
                           "; the game goes on with the values in memory and later saves try again";
        if (line != lastFailure) Log::Write(line);
        lastFailure = line;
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
    lastFailure.clear();
    return true;
}

}  // namespace droplet
