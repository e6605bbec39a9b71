#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

namespace droplet {

// One glyph of laid-out text: a box in pixels (y up) and its part of the atlas.
struct GlyphQuad {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 uvMin{0, 0};
    Vec2 uvMax{0, 0};
};

// A TTF font baked once into a coverage bitmap (stb_truetype): printable
// ASCII and Latin-1 at a fixed em size, drawn at any size by scaling.
// Sizes are em sizes in pixels (what UiText::fontSize means).
class Font {
public:
    static constexpr float BAKE_SIZE = 48.0f;
    // Largest font file, in bytes.
    static constexpr size_t MAX_FILE_BYTES = size_t(16) << 20;

    // Bakes the font file's glyphs into a width x height bitmap. Logs and
    // returns false when the file is missing or not a font, or the glyphs do
    // not fit.
    bool LoadFile(const std::string& path, int width, int height);
    bool LoadData(const std::string& ttf, int width, int height);
    bool loaded() const { return ok; }

    // Coverage, one byte per texel, rows top to bottom.
    const std::vector<uint8_t>& coverage() const { return bitmap; }
    int width() const { return bitmapWidth; }
    int height() const { return bitmapHeight; }
    // Where the bitmap sits in a larger atlas (texels, rows top to bottom);
    // glyph texture coordinates refer to that atlas from then on.
    void SetAtlasPlacement(int x, int y, int atlasWidth, int atlasHeight);

    // Vertical metrics at an em size, pixels: ascent above the baseline,
    // descent below it (negative), distance between baselines.
    float Ascent(float size) const;
    float Descent(float size) const;
    float LineHeight(float size) const;
    // The font has a glyph for the character and it was baked (ASCII and
    // Latin-1); any other character draws as '?'.
    bool Shows(uint32_t codepoint) const;
    // Advance width of one line of UTF-8 text.
    float Measure(std::string_view line, float size) const;

    // Lays out UTF-8 text (lines split at '\n'; with maxWidth > 0 also
    // wrapped at spaces to fit) and appends one quad per visible glyph.
    // x is relative to the alignment anchor (left edge, centre or right
    // edge of each line), y to the vertical centre of the block.
    void Layout(std::string_view text, float size, TextAlign align, float maxWidth,
                std::vector<GlyphQuad>& out) const;

    // The font the renderer baked at start-up, or null before that.
    static const Font* Default();
    static void SetDefault(std::shared_ptr<const Font> font);

private:
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // texels in the bitmap, rows top to bottom
        float left = 0, top = 0, right = 0, bottom = 0;  // pixels at BAKE_SIZE from the pen, y down
        float advance = 0;
        bool present = false;
    };
    const Glyph& Find(uint32_t codepoint) const;
    float LineAdvance(std::string_view line, float scale) const;
    void Wrap(std::string_view text, float size, float maxWidth, std::vector<std::string_view>& lines) const;

    std::vector<uint8_t> bitmap;
    int bitmapWidth = 0;
    int bitmapHeight = 0;
    int placeX = 0, placeY = 0, atlasW = 1, atlasH = 1;
    float ascent = 0, descent = 0, lineGap = 0;  // pixels at BAKE_SIZE
    std::vector<Glyph> glyphs;                   // indexed by codepoint, 0..255
    bool ok = false;
};

}  // namespace droplet
