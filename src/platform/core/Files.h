#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace droplet {

// Small file helpers for everything the game reads (every read is bounded),
// and the user's folders.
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

    // The game's folder under an XDG base folder: "$VARIABLE/droplet-run/"
    // when the variable holds an absolute path, else
    // "$HOME/FALLBACK/droplet-run/" (the home from the password database
    // when HOME is unset, the working folder without any home). Ends in '/'.
    // UserFolder("XDG_STATE_HOME", ".local/state"), for instance.
    static std::string UserFolder(const char* variable, const char* fallbackUnderHome);
    // Creates folder and its missing parents (mode 0700). Returns 0, or the
    // errno of the step that failed (ENOTDIR when folder is not a folder).
    static int MakeFolders(const std::string& folder);
};

}  // namespace droplet
