#include "platform/core/JsonText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A reader of plain JSON as the game's files are written, building the same
// document as nlohmann's parser does, several times faster. It takes ASCII
// text without \u escapes, numbers of at most MAX_DIGITS digits and nesting
// within MAX_DEPTH; on anything else (or anything wrong) it gives up, and
// the full parser reads the text and says what is wrong.
class PlainReader {
public:
    explicit PlainReader(std::string_view text) : at(text.data()), end(text.data() + text.size()) {}

    bool Document(Json& out) {
        if (!Value(out, 0)) return false;
        SkipSpace();
        return at == end;
    }

private:
    static constexpr int MAX_DIGITS = 18;  // an integer this long fits in 64 bits

    void SkipSpace() {
        while (at < end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t')) ++at;
    }

    bool Literal(std::string_view word) {
        if (static_cast<size_t>(end - at) < word.size() || std::string_view(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }

    bool Value(Json& out, int depth) {
        SkipSpace();
        if (at == end) return false;
        switch (*at) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                out = Json::value_t::string;
                return String(*out.get_ptr<Json::string_t*>());
            }
            case 't': out = true; return Literal("true");
            case 'f': out = false; return Literal("false");
            case 'n': out = nullptr; return Literal("null");
            default: return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        if (depth > JsonText::MAX_DEPTH) return false;
        ++at;  // {
        out = Json::value_t::object;
        Json::object_t& members = *out.get_ptr<Json::object_t*>();
        SkipSpace();
        if (at < end && *at == '}') {
            ++at;
            return true;
        }
        std::string key;
        while (true) {
            SkipSpace();
            if (at == end || *at != '"' || !String(key)) return false;
            SkipSpace();
            if (at == end || *at != ':') return false;
            ++at;
            // A repeated key keeps its last value, as the full parser does.
            if (!Value(members[key], depth)) return false;
            SkipSpace();
            if (at == end) return false;
            if (*at == '}') {
                ++at;
                return true;
            }
            if (*at++ != ',') return false;
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > JsonText::MAX_DEPTH) return false;
        ++at;  // [
        out = Json::value_t::array;
        Json::array_t& items = *out.get_ptr<Json::array_t*>();
        SkipSpace();
        if (at < end && *at == ']') {
            ++at;
            return true;
        }
        // Most arrays in the game's files are vectors and colours: room for
        // four saves growing them one by one.
        items.reserve(4);
        while (true) {
            if (!Value(items.emplace_back(), depth)) return false;
            SkipSpace();
            if (at == end) return false;
            if (*at == ']') {
                ++at;
                return true;
            }
            if (*at++ != ',') return false;
        }
    }

    // At the opening quote; fills text with the string's value.
    bool String(std::string& text) {
        ++at;
        text.clear();
        const char* run = at;
        while (at < end) {
            const unsigned char c = static_cast<unsigned char>(*at);
            if (c == '"') {
                text.append(run, at);
                ++at;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                ++at;
                continue;
            }
            text.append(run, at);
            if (++at == end) return false;
            switch (*at) {
                case '"': text += '"'; break;
                case '\\': text += '\\'; break;
                case '/': text += '/'; break;
                case 'b': text += '\b'; break;
                case 'f': text += '\f'; break;
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                default: return false;  // \u and what is not an escape
            }
            run = ++at;
        }
        return false;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // A number of the grammar above whose digits fit a double exactly
    // (below 2^53) and whose power of ten is exact too (10^0 to 10^22):
    // one multiplication or division of two exact doubles, rounded once,
    // which is strtod's correctly rounded value. False for the others.
    static bool ExactDecimal(const char* p, const char* last, double& out) {
        static constexpr double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        constexpr uint64_t EXACT = uint64_t(1) << 53;
        const bool negative = *p == '-';
        if (negative) ++p;
        uint64_t digits = 0;
        int exponent = 0;
        bool fraction = false;
        for (; p < last && *p != 'e' && *p != 'E'; ++p) {
            if (*p == '.') {
                fraction = true;
                continue;
            }
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
            if (digits >= EXACT) return false;
            if (fraction) --exponent;
        }
        if (p < last) {  // the exponent: [eE][+-]?digits
            ++p;
            const bool down = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            int e = 0;
            for (; p < last; ++p) {
                e = e * 10 + (*p - '0');
                if (e > 400) return false;
            }
            exponent += down ? -e : e;
        }
        if (exponent < -22 || exponent > 22) return false;
        const double v = static_cast<double>(digits);
        out = exponent < 0 ? v / POWERS[-exponent] : v * POWERS[exponent];
        if (negative) out = -out;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? as the full parser types
    // it: unsigned when whole and not negative, signed when whole and
    // negative, else a double read by strtod.
    bool Number(Json& out) {
        const char* start = at;
        if (at < end && *at == '-') ++at;
        if (at == end || !IsDigit(*at)) return false;
        if (*at == '0') {
            ++at;
        } else {
            while (at < end && IsDigit(*at)) ++at;
        }
        const char* wholeEnd = at;
        bool whole = true;
        if (at < end && *at == '.') {
            whole = false;
            if (++at == end || !IsDigit(*at)) return false;
            while (at < end && IsDigit(*at)) ++at;
        }
        if (at < end && (*at == 'e' || *at == 'E')) {
            whole = false;
            if (++at < end && (*at == '+' || *at == '-')) ++at;
            if (at == end || !IsDigit(*at)) return false;
            while (at < end && IsDigit(*at)) ++at;
        }
        if (whole) {
            if (wholeEnd - start > MAX_DIGITS) return false;
            if (*start == '-') {
                int64_t v = 0;
                std::from_chars(start, wholeEnd, v);
                out = v;
            } else {
                uint64_t v = 0;
                std::from_chars(start, wholeEnd, v);
                out = v;
            }
            return true;
        }
        double fast = 0.0;
        if (ExactDecimal(start, at, fast)) {
            out = fast;
            return true;
        }
        // strtod wants a terminated string in the C locale's notation.
        char buffer[64];
        const size_t length = static_cast<size_t>(at - start);
        if (length >= sizeof buffer || *std::localeconv()->decimal_point != '.') return false;
        std::memcpy(buffer, start, length);
        buffer[length] = '\0';
        errno = 0;
        const double v = std::strtod(buffer, nullptr);
        if (errno != 0 || !std::isfinite(v)) return false;  // out of range: the full parser says so
        out = v;
        return true;
    }

    const char* at;
    const char* end;
};

}  // namespace

bool JsonText::Parse(std::string_view text, Json& out, std::string& error) {
    if (PlainReader(text).Document(out)) return true;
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
