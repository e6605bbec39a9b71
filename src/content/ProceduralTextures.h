#pragma once
#include "platform/core/Math.h"
#include "platform/render/TextureImage.h"

namespace droplet {

// The game's textures, drawn in code (deterministic, no files). Tiling
// textures wrap seamlessly; sprites are white shapes with soft edges whose
// colour comes from the quad or particle that uses them.
class ProceduralTextures {
public:
    static TextureImage White();
    // Two colours in cells x cells squares.
    static TextureImage Checker(int size, int cells, const Color& a, const Color& b);
    // Grey value noise over a few octaves, around mid grey (a detail map).
    static TextureImage Noise(int size, uint32_t seed);
    // Soft-edged stripes across u, count per tile.
    static TextureImage Stripes(int size, int count, const Color& a, const Color& b);
    // Rippled water: blues with bright caustic lines.
    static TextureImage Water(int size);
    // Square tiles with dark grout lines (track surfaces).
    static TextureImage Tiles(int size, int tiles);
    // Sprites: a filled circle, a rounded rectangle (nine-sliced), a soft
    // round glow (particles), a ring.
    static TextureImage Circle(int size);
    static TextureImage Rounded(int size, int radius);
    static TextureImage Glow(int size);
    static TextureImage Ring(int size, float thickness);
};

}  // namespace droplet
