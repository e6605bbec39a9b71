#include "platform/core/Files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace droplet {

bool Files::ReadText(const std::string& path, std::string& out, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool failed = std::ferror(f) != 0;
    if (failed) error = std::strerror(errno);
    std::fclose(f);
    return !failed;
}

std::string Files::Join(const std::string& folder, const std::string& relative) {
    if (folder.empty()) return relative;
    if (!relative.empty() && relative[0] == '/') return relative;
    if (folder.back() == '/') return folder + relative;
    return folder + "/" + relative;
}

std::string Files::UserFolder(const char* variable, const char* fallbackUnderHome) {
    const char* xdg = std::getenv(variable);
    std::string base;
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
            base = ".";
        }
    }
    if (base.back() != '/') base += '/';
    return base + "droplet-run/";
}

int Files::MakeFolders(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

}  // namespace droplet
