#pragma once
#include <string>

namespace droplet {

// Small file helpers: asset loading and the user's folders.
class Files {
public:
    // Reads a whole file. On failure returns false and sets error to the
    // system's reason.
    static bool ReadText(const std::string& path, std::string& out, std::string& error);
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
