// How text is wrapped to a width: wrapped text lays out glyph for glyph as
// the same text broken by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Font.h"

namespace droplet::test {
namespace {

class FontTest : public ::testing::Test {
protected:
    FontTest() { loaded = font.LoadFile(std::string(DROPLET_TEST_FONT_ASSETS) + "/fonts/DejaVuSans.ttf", 1024, 1024); }

    std::vector<GlyphQuad> Lay(const std::string& text, float maxWidth) const {
        std::vector<GlyphQuad> quads;
        font.Layout(text, SIZE, TextAlign::Left, maxWidth, quads);
        return quads;
    }

    static constexpr float SIZE = 32.0f;
    Font font;
    bool loaded = false;
};

TEST_F(FontTest, WrappedTextBreaksAtTheSpacesThatFit) {
    ASSERT_TRUE(loaded);
    struct Case {
        const char* text;
        const char* fits;  // the widest line: the width allowed is just over it
        const char* broken;
    };
    const Case cases[] = {
        {"one two three", "one two", "one two\nthree"},
        {"tiny enormousword end", "tiny", "tiny\nenormousword\nend"},  // a long word stands alone
        {"ab  cd ef", "ab  cd", "ab  cd\nef"},                          // spaces inside a line stay
        {" lead word", "lead", "lead\nword"},                           // a line starts at a word
        {"one two\nthree four five", "three four", "one two\nthree four\nfive"},
        {"all of it fits", "all of it fits", "all of it fits"},
    };
    for (const Case& c : cases) {
        const float width = font.Measure(c.fits, SIZE) + 0.5f;
        const std::vector<GlyphQuad> wrapped = Lay(c.text, width), expected = Lay(c.broken, 0.0f);
        ASSERT_EQ(wrapped.size(), expected.size()) << c.text;
        for (size_t i = 0; i < wrapped.size(); ++i) {
            EXPECT_EQ(wrapped[i].min, expected[i].min) << c.text << ", glyph " << i;
            EXPECT_EQ(wrapped[i].max, expected[i].max) << c.text << ", glyph " << i;
            EXPECT_EQ(wrapped[i].uvMin, expected[i].uvMin) << c.text << ", glyph " << i;
        }
    }
}

}  // namespace
}  // namespace droplet::test
