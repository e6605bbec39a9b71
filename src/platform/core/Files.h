#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace droplet {

// Small file helpers for everything the game reads: every read is bounded.
class Files {
public:
    // Longest asset path, in bytes.
    static constexpr size_t MAX_ASSET_PATH = 256;

    // Reads a whole regular file of at most maxBytes. Refuses, with error
    // saying why: a path that does not open, anything but a regular file (a
    // folder, a FIFO, a device: never blocks on one), and a file larger than
    // maxBytes (limitName, the constant that holds maxBytes, is named in the
    // message). On failure returns false and leaves out empty.
    static bool ReadText(const std::string& path, size_t maxBytes, const char* limitName, std::string& out,
                         std::string& error);
    // True when path names a file inside an asset folder: relative, at most
    // MAX_ASSET_PATH bytes, no NUL, and no empty, "." or ".." segment. On
    // false, error says what is wrong.
    static bool CheckAssetPath(std::string_view path, std::string& error);
    // Joins a folder and a relative path with one '/'.
    static std::string Join(const std::string& folder, const std::string& relative);
};

}  // namespace droplet
