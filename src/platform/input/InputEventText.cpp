/*
 * Converts input events to and from single lines of text. Format writes the frame, an event word
 * and its arguments; Parse splits a line into tokens, picks the event by its second token, checks
 * the token count and then converts each argument. Both directions use the same name tables, so a
 * renamed entry changes what is written and what is accepted together. Parse builds the event in a
 * local and hands it out only when the whole line is valid.
 */
#include "platform/input/InputEventText.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace droplet {

namespace {

// Indexed by the KeyCode value, so the order must follow the enum: index 4 is LeftArrow in both.
// The assert below compares only the counts and would not notice two swapped names.
constexpr const char* KEY_NAMES[] = {"Escape",  "LeftShift", "Space", "Return", "LeftArrow", "RightArrow",
                                     "UpArrow", "DownArrow", "W",     "A",      "S",         "D"};
static_assert(sizeof KEY_NAMES / sizeof KEY_NAMES[0] == static_cast<size_t>(KeyCode::Count));

// In TouchPhase order, because PhaseName indexes with the enum value and FindPhase casts the index
// back: "Ended" is 3.
constexpr const char* PHASE_NAMES[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
constexpr const char* STICK_NAMES[] = {"Horizontal", "Vertical"};

std::string Number(float v) {
    char buf[32];
    // Nine significant digits identify any finite float: 0.1f is written as 0.100000001 and reads
    // back as the same value.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The returned views point into the caller's text and last only as long as it does. Runs of blanks
// produce no empty tokens, so "1  key W down\r" gives "1", "key", "W" and "down".
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // With trailing blanks the first inner loop reaches the end of the line, and start equals
        // i; there is no token to add then.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ReadFloat(std::string_view token, float& out) {
    // strtof needs a terminated string, and a view into the middle of a line is not terminated.
    std::string s(token);
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    // The end test rejects leftovers as in "1.5x", ERANGE rejects "1e99", and isfinite rejects
    // "inf" and "nan", which strtof itself accepts.
    if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ReadInt(std::string_view token, long long lo, long long hi, long long& out) {
    std::string s(token);
    // strtoll would skip leading white space and accept a plus sign; demanding a digit or a minus
    // first rules both out.
    if (s.empty() || !(s[0] == '-' || (s[0] >= '0' && s[0] <= '9'))) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // The ERANGE test is needed besides the bounds: on overflow strtoll returns LLONG_MAX, which
    // is within range for a frame number.
    if (end != s.c_str() + s.size() || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ReadDown(std::string_view token, bool& down, std::string& error) {
    if (token == "down" || token == "up") {
        down = token == "down";
        return true;
    }
    error = "expected 'down' or 'up', got '" + std::string(token) + "'";
    return false;
}

bool ReadPosition(std::string_view x, std::string_view y, Vec2& out, std::string& error) {
    // x may already be stored when y fails. Parse can accept that because it passes in the
    // position of its local event.
    if (!ReadFloat(x, out.x) || !ReadFloat(y, out.y)) {
        error = "position '" + std::string(x) + " " + std::string(y) + "' is not two finite numbers";
        return false;
    }
    return true;
}

// The count includes the frame and the event word, so a touch line with four arguments needs 6.
bool Expect(const std::vector<std::string_view>& t, size_t count, const char* form, std::string& error) {
    if (t.size() == count) return true;
    error = std::string("expected '") + form + "'";
    return false;
}

}  // namespace

const char* InputEventText::KeyName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    // The cast to an unsigned type turns a negative value into a huge one, so one comparison
    // covers both ends. FindKey does not accept the "?" fallback.
    return i < static_cast<size_t>(KeyCode::Count) ? KEY_NAMES[i] : "?";
}

bool InputEventText::FindKey(std::string_view name, KeyCode& out) {
    for (size_t i = 0; i < static_cast<size_t>(KeyCode::Count); ++i)
        if (name == KEY_NAMES[i]) {
            out = static_cast<KeyCode>(i);
            return true;
        }
    return false;
}

const char* InputEventText::PhaseName(TouchPhase phase) { return PHASE_NAMES[static_cast<size_t>(phase)]; }

bool InputEventText::FindPhase(std::string_view name, TouchPhase& out) {
    for (size_t i = 0; i < sizeof PHASE_NAMES / sizeof PHASE_NAMES[0]; ++i)
        if (name == PHASE_NAMES[i]) {
            out = static_cast<TouchPhase>(i);
            return true;
        }
    return false;
}

std::string InputEventText::Format(uint64_t frame, const InputEvent& e) {
    std::string out = std::to_string(frame) + " ";
    switch (e.kind) {
        case InputEvent::Kind::MouseButton:
            return out + "mouse-button " + std::to_string(e.code) + (e.down ? " down" : " up");
        case InputEvent::Kind::MouseMove:
            return out + "mouse-move " + Number(e.position.x) + " " + Number(e.position.y);
        case InputEvent::Kind::Key:
            return out + "key " + KeyName(static_cast<KeyCode>(e.code)) + (e.down ? " down" : " up");
        case InputEvent::Kind::Touch:
            return out + "touch " + std::to_string(e.code) + " " + PhaseName(e.phase) + " " + Number(e.position.x) +
                   " " + Number(e.position.y);
        case InputEvent::Kind::Stick:
            // Code 0 is Horizontal and any other code is written as Vertical; Feed and Parse admit
            // only 0 and 1.
            return out + "stick " + (e.code == 0 ? STICK_NAMES[0] : STICK_NAMES[1]) + " " + Number(e.value);
        case InputEvent::Kind::ReleaseAll: return out + "release-all";
    }
    return out;
}

bool InputEventText::Parse(std::string_view line, uint64_t& frame, InputEvent& event, std::string& error) {
    std::vector<std::string_view> t = Split(line);
    if (t.size() < 2) {
        error = "expected '<frame> <event> ...'";
        return false;
    }
    long long f = 0;
    if (!ReadInt(t[0], 1, LLONG_MAX, f)) {
        error = "frame '" + std::string(t[0]) + "' is not a whole number of at least 1";
        return false;
    }
    // Set before the rest of the line is checked, so a failed Parse may have changed frame
    // although event is untouched.
    frame = static_cast<uint64_t>(f);
    std::string_view what = t[1];
    InputEvent e;
    if (what == "mouse-button") {
        if (!Expect(t, 4, "<frame> mouse-button <0..2> down|up", error)) return false;
        long long b = 0;
        if (!ReadInt(t[2], 0, 2, b)) {
            error = "mouse button '" + std::string(t[2]) + "' is not 0, 1 or 2";
            return false;
        }
        e.kind = InputEvent::Kind::MouseButton;
        e.code = static_cast<int>(b);
        if (!ReadDown(t[3], e.down, error)) return false;
    } else if (what == "mouse-move") {
        if (!Expect(t, 4, "<frame> mouse-move <x> <y>", error)) return false;
        e.kind = InputEvent::Kind::MouseMove;
        if (!ReadPosition(t[2], t[3], e.position, error)) return false;
    } else if (what == "key") {
        if (!Expect(t, 4, "<frame> key <name> down|up", error)) return false;
        KeyCode k{};
        if (!FindKey(t[2], k)) {
            error = "unknown key '" + std::string(t[2]) + "'";
            return false;
        }
        e.kind = InputEvent::Kind::Key;
        e.code = static_cast<int>(k);
        if (!ReadDown(t[3], e.down, error)) return false;
    } else if (what == "touch") {
        if (!Expect(t, 6, "<frame> touch <finger> <phase> <x> <y>", error)) return false;
        long long id = 0;
        // Finger ids may be negative. The int limits make the narrowing cast below lossless.
        if (!ReadInt(t[2], INT_MIN, INT_MAX, id)) {
            error = "finger id '" + std::string(t[2]) + "' is not a whole number";
            return false;
        }
        e.kind = InputEvent::Kind::Touch;
        e.code = static_cast<int>(id);
        if (!FindPhase(t[3], e.phase)) {
            error = "unknown touch phase '" + std::string(t[3]) + "' (Began, Moved, Stationary, Ended, Canceled)";
            return false;
        }
        if (!ReadPosition(t[4], t[5], e.position, error)) return false;
    } else if (what == "stick") {
        if (!Expect(t, 4, "<frame> stick Horizontal|Vertical <value>", error)) return false;
        e.kind = InputEvent::Kind::Stick;
        if (t[2] == STICK_NAMES[0]) {
            e.code = 0;
        } else if (t[2] == STICK_NAMES[1]) {
            e.code = 1;
        } else {
            error = "unknown stick axis '" + std::string(t[2]) + "' (Horizontal, Vertical)";
            return false;
        }
        // Only finiteness is checked: 2.5 is accepted here and clamped to 1 when the input system
        // computes the axes.
        if (!ReadFloat(t[3], e.value)) {
            error = "stick value '" + std::string(t[3]) + "' is not a finite number";
            return false;
        }
    } else if (what == "release-all") {
        if (!Expect(t, 2, "<frame> release-all", error)) return false;
        e.kind = InputEvent::Kind::ReleaseAll;
    } else {
        error = "unknown event '" + std::string(what) + "' (mouse-button, mouse-move, key, touch, stick, release-all)";
        return false;
    }
    event = e;
    return true;
}

}  // namespace droplet
