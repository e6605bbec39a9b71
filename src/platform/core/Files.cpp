#include "platform/core/Files.h"

#include <cerrno>
#include <cstdio>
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

}  // namespace droplet
