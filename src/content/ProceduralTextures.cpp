/*
 * Each texture is drawn texel by texel into an RGBA byte image. A method takes a zeroed image from
 * Blank, and all but White compute a float colour per texel and store it through Put, which clamps
 * and rounds it. Noise, Water and Tiles draw on Fbm, whose lattice wraps at whole periods so that
 * opposite edges meet. The shapes pass a coverage function to Sprite, which writes it as alpha
 * over white. Nothing is kept between calls, and size must be positive, as coordinates are divided
 * by it.
 */
#include "content/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace droplet {

namespace {

// The clamp comes before the cast so that out-of-range values saturate instead of wrapping.
// Rounding is to nearest: 0.5 gives 127.5, stored as 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

TextureImage Blank(int w, int h) {
    TextureImage img;
    img.width = w;
    img.height = h;
    // Widening w first makes the whole product size_t, so large images do not overflow int. Zero
    // bytes mean transparent black until Put writes them.
    img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
    return img;
}

void Put(TextureImage& img, int x, int y, const Color& c) {
    uint8_t* p = img.At(x, y);
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
}

// t is not clamped here; callers keep it in 0..1. Alpha is blended like the other channels.
Color Mix(const Color& a, const Color& b, float t) {
    return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A white sprite whose alpha is coverage(x, y) for texel centres in 0..1.
template <class F>
TextureImage Sprite(int size, F&& coverage) {
    TextureImage img = Blank(size, size);
    img.repeat = false;
    img.sprite = true;
    // The half-texel offset keeps shapes symmetric: at size 64 the samples run from 0.0078 to
    // 0.9922, evenly about 0.5.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            Put(img, x, y, Color{1, 1, 1, coverage((x + 0.5f) / size, (y + 0.5f) / size)});
    return img;
}

// Integer hash of a lattice point (wrapped to the period) to 0..1.
float Lattice(int x, int y, int period, uint32_t seed) {
    // In C++ % keeps the sign of the dividend, hence the added period: with period 4, -1 becomes 3
    // and 4 becomes 0. This wrap is what makes the noise tile.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    // The shifts carry high bits down, which matters because only the low 16 bits reach the
    // result.
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth value noise that tiles every period lattice cells.
float ValueNoise(float x, float y, int period, uint32_t seed) {
    // floor, unlike a plain cast, rounds down below zero too: -0.25 lies in cell -1 with fraction
    // 0.75.
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // These weights have zero slope at 0 and 1, so neighbouring cells join without a visible
    // crease.
    float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    float a = Lattice(ix, iy, period, seed), b = Lattice(ix + 1, iy, period, seed);
    float c = Lattice(ix, iy + 1, period, seed), d = Lattice(ix + 1, iy + 1, period, seed);
    return (a + (b - a) * ux) + ((c + (d - c) * ux) - (a + (b - a) * ux)) * uy;
}

// Sums octaves of noise, each at twice the frequency and half the strength of the one before. The
// period doubles with the frequency, so each octave still repeats exactly over u and v of 0..1.
// Dividing by the summed strengths (0.875 for three octaves) keeps the result in 0..1; octaves
// must be at least 1.
float Fbm(float u, float v, int basePeriod, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += ValueNoise(u * period, v * period, period, seed + static_cast<uint32_t>(o)) * amp;
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

// The edges must differ but may come in falling order, which turns the ramp round: Smooth(0.5,
// 0.4, x) is 1 up to 0.4 and 0 from 0.5 on.
float Smooth(float edge0, float edge1, float x) {
    float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

TextureImage ProceduralTextures::White() {
    TextureImage img = Blank(4, 4);
    std::fill(img.rgba.begin(), img.rgba.end(), 255);
    img.sprite = true;
    img.smooth = false;
    return img;
}

TextureImage ProceduralTextures::Checker(int size, int cells, const Color& a, const Color& b) {
    TextureImage img = Blank(size, size);
    // The two max calls prevent a division by zero and a zero-sized cell. Size 128 with 8 cells
    // gives 16 texels each; an even count that divides size is needed for the pattern to carry on
    // across the wrap.
    int cell = std::max(1, size / std::max(1, cells));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Put(img, x, y, ((x / cell + y / cell) % 2) ? b : a);
    return img;
}

TextureImage ProceduralTextures::Noise(int size, uint32_t seed) {
    TextureImage img = Blank(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float n = Fbm(static_cast<float>(x) / size, static_cast<float>(y) / size, 4, 5, seed);
            // Squeezes the noise into 0.05..0.95 around mid grey.
            float g = 0.5f + (n - 0.5f) * 0.9f;
            Put(img, x, y, Color{g, g, g, 1});
        }
    return img;
}

TextureImage ProceduralTextures::Stripes(int size, int count, const Color& a, const Color& b) {
    TextureImage img = Blank(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float phase = std::fmod(static_cast<float>(x) / size * count, 1.0f);
            // One period goes from a to b around the middle and back to a at its end, so the next
            // period joins smoothly. With 128 texels and 4 stripes, each ramp is about 2.6 texels
            // wide.
            float t = Smooth(0.42f, 0.5f, phase) - Smooth(0.92f, 1.0f, phase);
            Put(img, x, y, Mix(a, b, t));
        }
    return img;
}

TextureImage ProceduralTextures::Water(int size) {
    TextureImage img = Blank(size, size);
    const Color deep{0.05f, 0.32f, 0.62f, 1}, shallow{0.20f, 0.62f, 0.85f, 1}, light{0.85f, 0.97f, 1.0f, 1};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            // The periods 3, 4 and 5 differ so that the patches and both line fields do not share
            // a lattice, yet all are whole numbers and tile.
            float body = Fbm(u, v, 3, 4, 7u);
            // Caustic lines where two noise fields cross the middle.
            float a = std::fabs(Fbm(u, v, 4, 3, 11u) - 0.5f);
            float b = std::fabs(Fbm(u, v, 5, 3, 23u) - 0.5f);
            // Falling edges again: 1 where either field is exactly 0.5, fading to 0 at a distance
            // of 0.05.
            float lines = Smooth(0.05f, 0.0f, std::min(a, b));
            Put(img, x, y, Mix(Mix(deep, shallow, body), light, lines * 0.7f));
        }
    return img;
}

TextureImage ProceduralTextures::Tiles(int size, int tiles) {
    TextureImage img = Blank(size, size);
    int tile = std::max(2, size / std::max(1, tiles));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int tx = x % tile, ty = y % tile;
            // Distance in texels to the nearest side of the tile, 0 on its outermost texels. Both
            // neighbours darken their own two, so a grout line is four texels wide.
            int edge = std::min({tx, ty, tile - 1 - tx, tile - 1 - ty});
            float grout = edge < 2 ? 0.68f : (edge < 4 ? 0.9f : 1.0f);
            float n = Fbm(static_cast<float>(x) / size, static_cast<float>(y) / size, 8, 3, 5u);
            float g = grout * (0.88f + 0.12f * n);
            Put(img, x, y, Color{g, g, g, 1});
        }
    return img;
}

TextureImage ProceduralTextures::Circle(int size) {
    // The fade is 1.5 texels wide and lies inside the radius, so alpha is already 0 where the
    // circle touches the image border.
    float edge = 1.5f / size;
    return Sprite(size, [&](float u, float v) {
        float d = std::hypot(u - 0.5f, v - 0.5f);
        return Smooth(0.5f, 0.5f - edge, d);
    });
}

TextureImage ProceduralTextures::Rounded(int size, int radius) {
    // Radius must not exceed half of size, or the inner rectangle turns negative. For 96 and 40, a
    // straight span of 16 texels remains between the arcs.
    float r = static_cast<float>(radius) / size, edge = 1.5f / size;
    TextureImage img = Sprite(size, [&](float u, float v) {
        // Distance outside the inner rectangle whose corners are the arcs' centres.
        float dx = std::max(std::fabs(u - 0.5f) - (0.5f - r), 0.0f);
        float dy = std::max(std::fabs(v - 0.5f) - (0.5f - r), 0.0f);
        return Smooth(r, r - edge, std::hypot(dx, dy));
    });
    // The border equals the radius so that each arc lies wholly inside its corner slice.
    img.border = radius;
    return img;
}

TextureImage ProceduralTextures::Glow(int size) {
    return Sprite(size, [](float u, float v) {
        // Doubled so that d is 1 at the middle of each side; the corners, at about 1.41, are
        // clamped to 0.
        float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
        float t = std::clamp(1.0f - d, 0.0f, 1.0f);
        return t * t * (3 - 2 * t);
    });
}

TextureImage ProceduralTextures::Ring(int size, float thickness) {
    float edge = 1.5f / size;
    return Sprite(size, [&](float u, float v) {
        float d = std::hypot(u - 0.5f, v - 0.5f);
        // Outer disc times inner hole. With thickness 0.12 the hole's edge fades in just inside
        // 0.38, and thickness is a fraction of the image width.
        return Smooth(0.5f, 0.5f - edge, d) * Smooth(0.5f - thickness - edge, 0.5f - thickness, d);
    });
}

}  // namespace droplet
