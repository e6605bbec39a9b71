#include "platform/core/JsonText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "support/engine/SameJson.h"

namespace droplet {
namespace {

using Json = nlohmann::json;
using namespace std::string_view_literals;

std::string Nested(const std::string& open, const std::string& inner, const std::string& close, int depth) {
    std::string text;
    text.reserve((open.size() + close.size()) * depth + inner.size());
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

// Tabs count as one column; the line and column are those of the character
// where the text stops being JSON.
TEST(JsonText, ParseErrorPointsAtTheOffendingCharacter) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\n\n   x}", "line 3, column 4:"},
        {"{\"objects\": [1,\n\t2 3]}", "line 2, column 4:"},
        {"\n\n\n", "line 4, column 1:"},
    };
    for (const auto& c : cases) {
        Json out;
        std::string error;
        EXPECT_FALSE(JsonText::Parse(c.text, out, error));
        EXPECT_TRUE(out.is_discarded());
        EXPECT_EQ(error.rfind("not valid JSON at ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n -> " << error;
    }
    // The reason quotes the token where parsing stopped, cut short.
    Json out;
    std::string error;
    EXPECT_FALSE(JsonText::Parse("[" + std::string(100000, '1') + "]", out, error));
    EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    EXPECT_LT(error.size(), 300u) << error;
    EXPECT_FALSE(JsonText::Parse("[\"" + std::string(100000, 's') + "\x01\"]", out, error));
    EXPECT_LT(error.size(), 300u) << error;
}

// A document at the limit parses; one level more is refused with the JSON
// path of the bracket that goes too deep, however deep the text goes on.
TEST(JsonText, NestingIsLimitedAndTheRefusalNamesThePathAndTheLimit) {
    Json out;
    std::string error;
    EXPECT_TRUE(JsonText::Parse(Nested("[", "1", "]", JsonText::MAX_DEPTH), out, error)) << error;
    EXPECT_TRUE(JsonText::Parse(Nested("{\"a\":", "1", "}", JsonText::MAX_DEPTH), out, error)) << error;

    struct Case {
        const char* what;
        std::string text;
        std::string path;
    };
    const std::string arrays = Nested("/0", "", "", JsonText::MAX_DEPTH);
    const Case cases[] = {
        {"arrays one too deep", Nested("[", "1", "]", JsonText::MAX_DEPTH + 1), arrays},
        {"arrays 100,000 deep", Nested("[", "1", "]", 100000), arrays},
        {"unclosed arrays", std::string(1000000, '['), arrays},
        {"objects", Nested("{\"k\":", "1", "}", 100000), Nested("/k", "", "", JsonText::MAX_DEPTH)},
        {"inside a scene", "{\"objects\": [{\"name\": \"a\", \"transform\": {\"position\": " +
                               Nested("[", "0", "]", 100000) + "}}]}",
         "/objects/0/transform/position" + Nested("/0", "", "", JsonText::MAX_DEPTH - 4)},
        {"second element", "[1, \"[\\\"]\", " + Nested("[", "", "]", 100) + "]",
         "/2" + Nested("/0", "", "", JsonText::MAX_DEPTH - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(JsonText::Parse(c.text, out, error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(out.is_discarded());
        EXPECT_EQ(error, c.path + ": nested deeper than 64 arrays and objects (the limit, JsonText::MAX_DEPTH)");
    }
}

// Brackets inside strings, escaped quotes included, are text, not nesting.
TEST(JsonText, BracketsInStringsDoNotCount) {
    const std::string deepText = "\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"";
    Json out;
    std::string error;
    ASSERT_TRUE(JsonText::Parse("{\"key [[[\": " + deepText + "}", out, error)) << error;
    EXPECT_EQ(out["key [[["].get<std::string>().size(), 2001u);
}

// Every text reads as the JSON library reads it: the same values, types and
// (for repeated keys) the last value; what the library refuses is refused.
TEST(JsonText, ReadsEveryDocumentAsTheLibraryDoes) {
    const std::string_view texts[] = {
        "{}", "[]", " \t\r\n[ 1 , -1 , 0 , -0 , 18446744073709551615 , -9223372036854775808 ] ",
        "[123456789012345678, 1234567890123456789, 12345678901234567890123, -123456789012345678901]",
        "[1.5, -0.0, 1e5, 1E+5, 2e-3, 0.1, 3.4028234663852886e38, 1e-320, 1e400, -1e400]",
        "[0.30000000000000004, 123456789.123456789e-3, 1.00000000000000011102230246251565404236316680908203125]",
        "{\"a\": 1, \"b\": {\"c\": [true, false, null]}, \"a\": \"again\"}",
        "[\"\", \"plain\", \"\\\"q\\\\ \\/ \\b\\f\\n\\r\\t\", \"\\u00fc \\ud83d\\ude00\", \"\xc3\xbc\"]",
        "[\"\xff\"]", "[\"\\x\"]", "[\"a\x01\"]", "\xef\xbb\xbf{\"bom\": 1}",
        "[01]", "[1.]", "[.5]", "[1e]", "[-]", "[+1]", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "{1: 2}",
        "[tru]", "[nul]", "[1] [2]", "", "   ", "[1", "{\"a\": 1", "\"open", "[1]\0"sv, "// no\n[1]",
        "true", "null", "-12", "4.25", "\"top\"",
    };
    for (const std::string_view view : texts) {
        SCOPED_TRACE(view);
        const Json expected = Json::parse(view, nullptr, false);
        Json out;
        std::string error;
        const bool ok = JsonText::Parse(view, out, error);
        EXPECT_EQ(ok, !expected.is_discarded()) << error;
        if (ok && !expected.is_discarded()) {
            EXPECT_TRUE(test::SameJson(out, expected)) << out.dump();
        }
        if (!ok) {
            EXPECT_TRUE(out.is_discarded());
            EXPECT_EQ(error, JsonText::DescribeParseError(view));
        }
    }
}

// Decimals are read to the same double as the library's strtod gives, bit
// for bit, across digit counts and powers of ten inside and past the range
// that is worked out without strtod.
TEST(JsonText, DecimalsReadToTheLibrarysDouble) {
    uint64_t digits = 1;
    for (int length = 1; length <= 19; ++length, digits = digits * 10 + static_cast<uint64_t>(length % 10)) {
        for (int exponent = -30; exponent <= 30; exponent += 1) {
            for (const char* sign : {"", "-"}) {
                const std::string whole = std::to_string(digits);
                const std::string texts[] = {
                    std::string(sign) + whole + "e" + std::to_string(exponent),
                    std::string(sign) + whole.substr(0, 1) + "." + whole.substr(1) + "1E" + std::to_string(exponent),
                    std::string(sign) + "0." + whole,
                };
                for (const std::string& number : texts) {
                    Json out;
                    std::string error;
                    ASSERT_TRUE(JsonText::Parse(number, out, error)) << number << ": " << error;
                    const Json expected = Json::parse(number, nullptr, false);
                    ASSERT_TRUE(out.is_number_float()) << number;
                    const double a = out.get<double>(), b = expected.get<double>();
                    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << number << ": " << a << " against " << b;
                }
            }
        }
    }
}

TEST(JsonText, QuotesAreCutShort) {
    EXPECT_EQ(JsonText::Quote(Json::array({1, 2})), "[1,2]");
    const std::string longText(10000, 'x');
    EXPECT_EQ(JsonText::Cut(longText), std::string(JsonText::MAX_QUOTE, 'x') + "...");
    EXPECT_EQ(JsonText::Quote(Json(longText)).size(), JsonText::MAX_QUOTE + 3);
    // A cut never splits a character: the two bytes of U+00FC stay together.
    std::string accents;
    for (int i = 0; i < 100; ++i) accents += "\xC3\xBC";
    const std::string cut = JsonText::Cut("x" + accents);
    EXPECT_EQ(cut, "x" + accents.substr(0, JsonText::MAX_QUOTE - 2) + "...");
    // Text that is not UTF-8 is quoted with replacement characters.
    EXPECT_EQ(JsonText::Quote(Json(std::string("\xff"))), "\"\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace droplet
