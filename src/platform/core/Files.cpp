/*
 * Reads bounded files and works out paths for the game, on POSIX calls and with no state of its
 * own. Failures come back as values: the bool functions fill error only when they return false, so
 * after a success it still holds whatever the caller left there, and MakeFolders returns an errno.
 * Path checking, joining and reading are separate steps; ReadText opens the path it is given
 * without calling CheckAssetPath. UserFolder only composes a name, and MakeFolders is what creates
 * it on disk.
 */
#include "platform/core/Files.h"

#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace droplet {

namespace {

// There is no case for a symbolic link because stat and fstat both report what the link leads to.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

std::string TooLarge(size_t maxBytes, const char* limitName) {
    return "larger than " + std::to_string(maxBytes) + " bytes (the limit, " + limitName + ")";
}

}  // namespace

bool Files::ReadText(const std::string& path, size_t maxBytes, const char* limitName, std::string& out,
                     std::string& error) {
    out.clear();
    // What the path names is checked before it is opened (opening a FIFO can
    // block where O_NONBLOCK is not honoured, as under node), and again on
    // what was opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::string(KindOf(info.st_mode)) + ", not a regular file";
        return false;
    }
    // Should a FIFO take the path's place after the stat, O_NONBLOCK lets the open return at once
    // instead of waiting for a writer. O_CLOEXEC keeps the descriptor out of programs started by
    // exec.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &info) != 0) {
        // The text is taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = std::string(KindOf(info.st_mode)) + ", not a regular file";
        ::close(fd);
        return false;
    }
    // A size equal to maxBytes passes. The sign is tested first, since a negative size would
    // become huge in the cast.
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
        error = TooLarge(maxBytes, limitName);
        ::close(fd);
        return false;
    }
    // The file may grow while it is read: never take more than the limit.
    out.reserve(static_cast<size_t>(info.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any byte arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            out.clear();
            ::close(fd);
            return false;
        }
        // With a limit of 100, 80 bytes held and 30 just read, 110 is refused before anything is
        // appended.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            error = TooLarge(maxBytes, limitName);
            out.clear();
            ::close(fd);
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Judges the text alone: the file need not exist.
bool Files::CheckAssetPath(std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "the path is empty";
        return false;
    }
    if (path.size() > MAX_ASSET_PATH) {
        error = "the path is longer than " + std::to_string(MAX_ASSET_PATH) + " bytes (the limit, Files::MAX_ASSET_PATH)";
        return false;
    }
    if (path.front() == '/') {
        error = "an absolute path; asset paths are relative to the asset folder";
        return false;
    }
    // A string_view can carry a NUL, but c_str() readers stop there and would open a different
    // name from the one checked.
    if (path.find('\0') != std::string_view::npos) {
        error = "the path holds a NUL character";
        return false;
    }
    // The <= lets a trailing '/' be seen: for "a/", start becomes 2, the size, and the last
    // segment is empty.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) {
            error = "the path has an empty segment ('//' or a trailing '/')";
            return false;
        }
        if (segment == "." || segment == "..") {
            error = "the path has a '" + std::string(segment) + "' segment; asset paths stay inside the asset folder";
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string Files::Join(const std::string& folder, const std::string& relative) {
    if (folder.empty()) return relative;
    // An absolute second path wins and the folder is dropped.
    if (!relative.empty() && relative[0] == '/') return relative;
    if (folder.back() == '/') return folder + relative;
    return folder + "/" + relative;
}

std::string Files::UserFolder(const char* variable, const char* fallbackUnderHome) {
    const char* xdg = std::getenv(variable);
    std::string base;
    // A relative value counts as unset.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0]) {
            const passwd* user = ::getpwuid(::getuid());
            home = user && user->pw_dir && user->pw_dir[0] ? user->pw_dir : nullptr;
        }
        if (home) {
            base = home;
            if (base.back() != '/') base += '/';
            base += fallbackUnderHome;
        } else {
            // Without a home the fallback is left out too, giving "./droplet-run/".
            base = ".";
        }
    }
    if (base.back() != '/') base += '/';
    return base + "droplet-run/";
}

int Files::MakeFolders(const std::string& folder) {
    struct stat info {};
    // Most often the folder is there already: one look instead of a mkdir a level.
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
    // Starting at 1 keeps the root's '/' from yielding an empty name: "/a/b" makes "/a", then
    // "/a/b".
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        std::string part = folder.substr(0, i);
        // EEXIST may also mean a plain file has the name; the next level's mkdir or the closing
        // stat reports that.
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    if (::stat(folder.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace droplet
