/*
 * Bakes the glyphs of a TrueType font into one coverage bitmap and turns UTF-8 text into textured
 * quads that refer to it. Loading fills the bitmap, the vertical metrics and a glyph table indexed
 * by codepoint. Measuring, wrapping and layout decode the text, look each character up through
 * Find and scale the baked numbers by size / BAKE_SIZE. Quads carry the atlas placement known when
 * Layout runs, so SetAtlasPlacement has to come first.
 */
#include "platform/render/Font.h"

#include <cstring>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace droplet {

namespace {
std::shared_ptr<const Font>& DefaultSlot() {
    // A function-local static is built on first use, so the slot does not depend on the order in
    // which files initialize their globals.
    static std::shared_ptr<const Font> font;
    return font;
}

// Next codepoint of UTF-8 text; malformed bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    // The lead byte's top bits tell how many continuation bytes follow; -1 marks a byte that
    // cannot start a character.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // For a sequence cut off by the end of the text only the lead byte is consumed, and nothing
    // past the end is read.
    if (extra < 0 || i + extra > s.size()) return '?';
    // Keeps the lead byte's payload bits. For 0xC3 0xA9 the mask is 0x1F, which leaves 3, and the
    // loop makes (3 << 6) | 0x29 = 233, the codepoint of é.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        uint8_t d = byte(i++);
        if ((d & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (d & 0x3F);
    }
    return cp;
}
}  // namespace

const Font* Font::Default() { return DefaultSlot().get(); }
void Font::SetDefault(std::shared_ptr<const Font> font) { DefaultSlot() = std::move(font); }

bool Font::LoadFile(const std::string& path, int width, int height) {
    std::string data, error;
    if (!Files::ReadText(path, MAX_FILE_BYTES, "Font::MAX_FILE_BYTES", data, error)) {
        Log::Write("Font: cannot read " + path + ": " + error + " (the build copies DejaVuSans.ttf into assets/fonts)");
        return false;
    }
    return LoadData(data, width, height);
}

bool Font::LoadData(const std::string& ttf, int width, int height) {
    // Cleared before anything can fail, so after a failed load Find answers an empty glyph and
    // Layout adds nothing.
    ok = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(ttf.data());
    stbtt_fontinfo info;
    // The size is tested first because stb_truetype is given no length and reads the header
    // straight from the pointer.
    if (ttf.size() < 12 || stbtt_GetFontOffsetForIndex(bytes, 0) < 0 || !stbtt_InitFont(&info, bytes, 0)) {
        Log::Write("Font: the data is not a TrueType font");
        return false;
    }
    bitmapWidth = width;
    bitmapHeight = height;
    bitmap.assign(static_cast<size_t>(width) * height, 0);

    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows. The 3 texels of padding keep texture filtering at a
    // glyph's edge from picking up its neighbour.
    if (!stbtt_PackBegin(&pack, bitmap.data(), width, height, 0, 3, nullptr)) {
        Log::Write("Font: cannot start packing");
        return false;
    }
    stbtt_packedchar ascii[95], latin[96];
    stbtt_pack_range ranges[2] = {};
    // STBTT_POINT_SIZE makes the size an em size instead of an ascent-to-descent height. It has to
    // agree with stbtt_ScaleForMappingEmToPixels below, or glyphs and line metrics would differ in
    // scale.
    ranges[0].font_size = STBTT_POINT_SIZE(BAKE_SIZE);
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii;
    ranges[1].font_size = STBTT_POINT_SIZE(BAKE_SIZE);
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin;
    int packed = stbtt_PackFontRanges(&pack, bytes, 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!packed) {
        Log::Write("Font: the glyphs do not fit a " + std::to_string(width) + " x " + std::to_string(height) + " atlas");
        return false;
    }

    float scale = stbtt_ScaleForMappingEmToPixels(&info, BAKE_SIZE);
    int a, d, g;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    ascent = static_cast<float>(a) * scale;
    descent = static_cast<float>(d) * scale;
    lineGap = static_cast<float>(g) * scale;

    // The two baked ranges cover 32 to 126 and 160 to 255. The slots between and below them stay
    // not present, so Find turns them into '?'.
    glyphs.assign(256, Glyph{});
    auto take = [&](const stbtt_packedchar* chars, int first, int count) {
        for (int k = 0; k < count; ++k) {
            const stbtt_packedchar& pc = chars[k];
            Glyph& gl = glyphs[static_cast<size_t>(first + k)];
            gl.x0 = pc.x0;
            gl.y0 = pc.y0;
            gl.x1 = pc.x1;
            gl.y1 = pc.y1;
            gl.left = pc.xoff;
            gl.top = pc.yoff;
            gl.right = pc.xoff2;
            gl.bottom = pc.yoff2;
            gl.advance = pc.xadvance;
            // A character the font lacks draws as '?', like one out of range.
            gl.present = stbtt_FindGlyphIndex(&info, first + k) != 0;
        }
    };
    take(ascii, 32, 95);
    take(latin, 160, 96);
    atlasW = width;
    atlasH = height;
    ok = true;
    return true;
}

void Font::SetAtlasPlacement(int x, int y, int atlasWidth, int atlasHeight) {
    placeX = x;
    placeY = y;
    // Layout divides by these, so they are at least 1.
    atlasW = atlasWidth > 0 ? atlasWidth : 1;
    atlasH = atlasHeight > 0 ? atlasHeight : 1;
}

float Font::Ascent(float size) const { return ascent * size / BAKE_SIZE; }
float Font::Descent(float size) const { return descent * size / BAKE_SIZE; }
// Descent is negative, so subtracting it adds height: ascent 45, descent -11 and gap 0 at size 24
// give 56 * 24 / 48 = 28.
float Font::LineHeight(float size) const { return (ascent - descent + lineGap) * size / BAKE_SIZE; }

bool Font::Shows(uint32_t codepoint) const { return ok && codepoint < glyphs.size() && glyphs[codepoint].present; }

const Font::Glyph& Font::Find(uint32_t codepoint) const {
    static const Glyph none;
    if (!ok) return none;
    if (codepoint < glyphs.size() && glyphs[codepoint].present) return glyphs[codepoint];
    return glyphs['?'];
}

float Font::LineAdvance(std::string_view line, float scale) const {
    float x = 0.0f;
    for (size_t i = 0; i < line.size();) x += Find(NextCodepoint(line, i)).advance * scale;
    return x;
}

float Font::Measure(std::string_view line, float size) const { return LineAdvance(line, size / BAKE_SIZE); }

// The lines are views into the text and hold only while it lives. Empty text gives one empty line,
// and "a\n" gives "a" and an empty one.
void Font::Wrap(std::string_view text, float size, float maxWidth, std::vector<std::string_view>& lines) const {
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (maxWidth <= 0.0f || Measure(para, size) <= maxWidth) {
            lines.push_back(para);
        } else {
            // Greedy: as many words as fit; a word longer than the line
            // stands alone. A line is the words it holds and the single
            // spaces between them, as they stand in the text.
            std::string_view current;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                size_t end = sp == std::string_view::npos ? para.size() : sp;
                std::string_view word = para.substr(i, end - i);
                std::string_view candidate = word;
                if (!current.empty()) {
                    // Widens the view up to the new word instead of joining strings: in "one two
                    // six", current "one" and word "two" give the first 7 characters.
                    auto from = static_cast<size_t>(current.data() - para.data());
                    candidate = para.substr(from, end - from);
                }
                if (!current.empty() && Measure(candidate, size) > maxWidth) {
                    lines.push_back(current);
                    current = word;
                } else {
                    current = candidate;
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            // The last line is still pending here, since no later word pushed it out.
            lines.push_back(current);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
}

void Font::Layout(std::string_view text, float size, TextAlign align, float maxWidth,
                  std::vector<GlyphQuad>& out) const {
    if (!ok || text.empty() || size <= 0.0f) return;
    thread_local std::vector<std::string_view> lines;  // kept, so that laying out allocates nothing
    lines.clear();
    Wrap(text, size, maxWidth, lines);
    float scale = size / BAKE_SIZE;
    float lineHeight = LineHeight(size);
    // The block's middle sits at y = 0: the first baseline is half the
    // block's height above it, less the ascent.
    float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + (ascent - descent) * scale;
    // With ascent 40, descent -10 and scale 1, one line is 50 high and its baseline lies at 25 -
    // 40 = -15, so it spans 25 down to -25.
    float baseline = blockHeight * 0.5f - ascent * scale;
    for (std::string_view line : lines) {
        float width = LineAdvance(line, scale);
        float x = align == TextAlign::Left ? 0.0f : align == TextAlign::Center ? -width * 0.5f : -width;
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = Find(NextCodepoint(line, i));
            // A space has an empty box: it gets no quad, but the pen still advances.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                GlyphQuad q;
                // Glyph offsets count down from the baseline and quads count up, so the glyph's
                // bottom gives the minimum.
                q.min = Vec2(x + g.left * scale, baseline - g.bottom * scale);
                q.max = Vec2(x + g.right * scale, baseline - g.top * scale);
                float u0 = (static_cast<float>(placeX) + g.x0) / static_cast<float>(atlasW);
                float u1 = (static_cast<float>(placeX) + g.x1) / static_cast<float>(atlasW);
                // Atlas rows count from the top and v from the bottom: row 64 of 256 is v = 0.75.
                float vTop = 1.0f - (static_cast<float>(placeY) + g.y0) / static_cast<float>(atlasH);
                float vBottom = 1.0f - (static_cast<float>(placeY) + g.y1) / static_cast<float>(atlasH);
                q.uvMin = Vec2(u0, vBottom);
                q.uvMax = Vec2(u1, vTop);
                out.push_back(q);
            }
            x += g.advance * scale;
        }
        baseline -= lineHeight;
    }
}

}  // namespace droplet
