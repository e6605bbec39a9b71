#pragma once
#include <cstdint>
#include <vector>

namespace droplet {

// An RGBA8 picture, rows bottom to top (row 0 is v = 0), with how it is
// sampled.
struct TextureImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes
    bool repeat = true;         // wrap (tiling) rather than clamp
    bool smooth = true;         // bilinear with mipmaps rather than nearest
    // UI sprites: packed into the interface atlas and usable by name in a
    // UiQuad. border > 0 (texels) makes the sprite nine-sliced: its corners
    // keep their shape when the quad is stretched.
    bool sprite = false;
    int border = 0;

    bool Valid() const { return width > 0 && height > 0 && rgba.size() == static_cast<size_t>(width) * height * 4; }
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

}  // namespace droplet
