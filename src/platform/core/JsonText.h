#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace droplet {

// JSON documents as the game reads them (scenes, prefabs, animators,
// settings, the save file): parsed with exceptions off and with bounded
// nesting, and quoted in messages by a short prefix only.
class JsonText {
public:
    // Deepest nesting of arrays and objects a document may have.
    static constexpr int MAX_DEPTH = 64;
    // Longest quote of a value or a name in a message, in bytes.
    static constexpr size_t MAX_QUOTE = 60;

    // Parses text as one JSON document. The nesting is checked first, by a
    // scan that skips strings and stops at the first bracket too deep, so no
    // deep document is ever built. On failure returns false, leaves out
    // discarded and sets error to "/json/path: nested deeper than ..." or
    // "not valid JSON at line L, column C: reason".
    static bool Parse(std::string_view text, nlohmann::json& out, std::string& error);
    // Where a text that does not parse as JSON goes wrong, as
    // "not valid JSON at line L, column C: reason".
    static std::string DescribeParseError(std::string_view text);

    // A value as a message quotes it: compact JSON (bad UTF-8 replaced),
    // cut to MAX_QUOTE bytes with "..." when longer.
    static std::string Quote(const nlohmann::json& value);
    // Text cut to MAX_QUOTE bytes (at a character boundary) with "...".
    static std::string Cut(std::string_view text);
};

}  // namespace droplet
