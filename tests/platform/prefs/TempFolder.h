#pragma once
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace droplet::test {

// A fresh folder under $TMPDIR (or /tmp) for one test, removed with
// everything in it when the test ends.
class TempFolder {
public:
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/droplet-prefs-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
        EXPECT_FALSE(path.empty()) << "mkdtemp failed for " << pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string Path() const { return path; }
    std::string operator/(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

// While alive, the calling thread does without root's power to read and
// write any file whatever its permissions (CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH leave its effective set), so an unreadable file or a
// read-only folder behaves for a test run as root as it does for a player.
// Nothing changes for other users.
class PermissionsApply {
public:
    PermissionsApply() {
        if (::syscall(SYS_capget, &header, saved) != 0) return;
        __user_cap_data_struct lowered[2] = {saved[0], saved[1]};
        const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        lowered[0].effective &= ~mask;
        active = ::syscall(SYS_capset, &header, lowered) == 0;
    }
    ~PermissionsApply() {
        if (active) ::syscall(SYS_capset, &header, saved);
    }
    PermissionsApply(const PermissionsApply&) = delete;
    PermissionsApply& operator=(const PermissionsApply&) = delete;

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool active = false;
};

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << "could not write " << file;
}

// The file's bytes, or nothing when it cannot be opened.
inline std::optional<std::string> ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& file) {
    struct stat info {};
    return ::lstat(file.c_str(), &info) == 0;
}

}  // namespace droplet::test
