#pragma once
#include <string>

namespace droplet {

// Small file helpers for asset loading.
class Files {
public:
    // Reads a whole file. On failure returns false and sets error to the
    // system's reason.
    static bool ReadText(const std::string& path, std::string& out, std::string& error);
    // Joins a folder and a relative path with one '/'.
    static std::string Join(const std::string& folder, const std::string& relative);
};

}  // namespace droplet
