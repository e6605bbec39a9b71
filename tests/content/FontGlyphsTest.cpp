/*
 * Loads the shipped font into one Font object that the tests share and asks it, codepoint by
 * codepoint, whether it can show a character. The label test walks the scene and prefab folders,
 * parses each JSON file, gathers its texts and decodes them from UTF-8 before asking. The other
 * two tests need no content files: one sweeps ASCII, the other confirms that characters cut from
 * the font fall back to a question mark.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Font.h"

namespace droplet {
namespace {

// Codepoints of UTF-8 text (malformed text is the loader's to report).
std::vector<uint32_t> Codepoints(const std::string& text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<uint8_t>(text[i]);
        // The lead byte tells how many bytes follow, and its marker bits are masked off. For C3 A9
        // extra is 1, C3 & 1F leaves 3, and (3 << 6) | 29 gives E9.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        // The bound on the text's size keeps a sequence cut short from being read past the end.
        for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Every "text" value (a label's) anywhere in a JSON file.
void CollectTexts(const nlohmann::json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // A text key that holds an object or a list is not collected itself, but the recursion
            // still searches inside it.
            if (it.key() == "text" && it->is_string()) out.push_back(it->get<std::string>());
            CollectTexts(*it, out);
        }
    } else if (j.is_array()) {
        for (const auto& item : j) CollectTexts(item, out);
    }
}

// The font the build ships is cut to the game's glyphs: every label of
// every scene and prefab, and the digits, letters and punctuation the code
// writes (scores, timers, level names), must still be in it.
class FontGlyphsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font = new Font;
        ASSERT_TRUE(font->LoadFile(std::string(DROPLET_TEST_ASSETS) + "/fonts/DejaVuSans.ttf", 1024, 1024));
    }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    static inline Font* font = nullptr;
};

TEST_F(FontGlyphsTest, EveryLabelOfTheScenesAndPrefabsHasItsGlyphs) {
    int labels = 0;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(DROPLET_TEST_ASSETS) + "/" + folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // With exceptions off, bad JSON comes back as a discarded value, so the failure can
            // name the file.
            nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << entry.path();
            std::vector<std::string> texts;
            CollectTexts(j, texts);
            for (const std::string& label : texts) {
                ++labels;
                for (uint32_t cp : Codepoints(label))
                    EXPECT_TRUE(cp == '\n' || font->Shows(cp))
                        << entry.path().filename() << ": \"" << label << "\" has U+" << std::hex << cp
                        << ", which the font lacks or the atlas does not bake";
            }
        }
    }
    // Keeps the test from passing with nothing checked, as when the folders hold no labels.
    EXPECT_GT(labels, 20) << "the scenes' labels were found";
}

TEST_F(FontGlyphsTest, EveryPrintableAsciiCharacterHasItsGlyph) {
    for (uint32_t cp = 0x20; cp < 0x7F; ++cp) EXPECT_TRUE(font->Shows(cp)) << static_cast<char>(cp);
}

TEST_F(FontGlyphsTest, CharactersNoTextUsesAreCutAndDrawAsAQuestionMark) {
    EXPECT_FALSE(font->Shows(0xE9)) << "e acute: in the full font, in no text of the game";
    EXPECT_FALSE(font->Shows(0x20AC)) << "the euro sign: beyond what the atlas bakes";
    // The two bytes are one character, E9, so the width must be that of a single question mark,
    // not of two.
    EXPECT_FLOAT_EQ(font->Measure("\xC3\xA9", 48.0f), font->Measure("?", 48.0f));
}

}  // namespace
}  // namespace droplet
