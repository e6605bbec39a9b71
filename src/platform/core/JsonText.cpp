#include "platform/core/JsonText.h"

#include <algorithm>
#include <vector>

namespace droplet {

namespace {

using Json = nlohmann::json;

// Records the position of the first syntax error.
class ErrorFinder : public nlohmann::json_sax<Json> {
public:
    size_t position = 0;
    std::string what;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        position = pos;
        // The parser's own reason, without its prefix and position.
        std::string w = ex.what();
        size_t k = w.find("syntax error");
        what = k == std::string::npos ? w : w.substr(k);
        return false;
    }
};

// One open array or object met by the depth scan, for the JSON path.
struct Level {
    bool object = false;
    bool wantKey = false;  // in an object, before the next key
    size_t index = 0;      // in an array, the element's index
    std::string key;       // in an object, the current key (cut short)
};

std::string PathOf(const std::vector<Level>& levels) {
    std::string path;
    for (const Level& l : levels) path += "/" + (l.object ? l.key : std::to_string(l.index));
    return path.empty() ? "/" : path;
}

// False, with error naming the JSON path, when an array or object opens
// deeper than MAX_DEPTH. Works on any text: brackets inside strings do not
// count, and what is not JSON is left for the parser to report.
bool CheckDepth(std::string_view text, std::string& error) {
    std::vector<Level> levels;
    levels.reserve(JsonText::MAX_DEPTH);
    bool inString = false, escaped = false, capturing = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                capturing = false;
                continue;
            }
            if (capturing && levels.back().key.size() < JsonText::MAX_QUOTE) levels.back().key += c;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                capturing = !levels.empty() && levels.back().object && levels.back().wantKey;
                if (capturing) {
                    levels.back().key.clear();
                    levels.back().wantKey = false;
                }
                break;
            case '[':
            case '{':
                if (static_cast<int>(levels.size()) >= JsonText::MAX_DEPTH) {
                    error = PathOf(levels) + ": nested deeper than " + std::to_string(JsonText::MAX_DEPTH) +
                            " arrays and objects (the limit, JsonText::MAX_DEPTH)";
                    return false;
                }
                levels.push_back({c == '{', c == '{', 0, {}});
                break;
            case ']':
            case '}':
                if (!levels.empty()) levels.pop_back();
                break;
            case ',':
                if (!levels.empty()) {
                    ++levels.back().index;
                    levels.back().wantKey = levels.back().object;
                }
                break;
            default: break;
        }
    }
    return true;
}

}  // namespace

bool JsonText::Parse(std::string_view text, Json& out, std::string& error) {
    out = Json(Json::value_t::discarded);
    if (!CheckDepth(text, error)) return false;
    out = Json::parse(text, nullptr, false);
    if (!out.is_discarded()) return true;
    error = DescribeParseError(text);
    return false;
}

std::string JsonText::DescribeParseError(std::string_view text) {
    ErrorFinder finder;
    Json::sax_parse(text, &finder, nlohmann::detail::input_format_t::json, false);
    size_t line = 1, column = 1;
    size_t end = std::min(finder.position > 0 ? finder.position - 1 : 0, text.size());
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // The parser's reason quotes the token it stopped at, which may be long.
    std::string reason = finder.what.empty() ? std::string("syntax error") : finder.what;
    if (reason.size() > 3 * MAX_QUOTE) reason = reason.substr(0, 3 * MAX_QUOTE) + "...";
    return "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

std::string JsonText::Quote(const Json& value) {
    return Cut(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::string JsonText::Cut(std::string_view text) {
    if (text.size() <= MAX_QUOTE) return std::string(text);
    size_t cut = MAX_QUOTE;
    // Back up over UTF-8 continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "...";
}

}  // namespace droplet
