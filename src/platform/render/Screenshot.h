#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace droplet {

// Writes pictures to PNG files (stb_image_write).
class Screenshot {
public:
    // rgba: width * height * 4 bytes, rows top to bottom. Logs and returns
    // false when the file cannot be written.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace droplet
