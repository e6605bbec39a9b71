/*
 * Executes a driver script one line at a time and prints what its queries read to the given
 * stream. Run splits the text into lines, cuts comments and blank lines, and hands the rest to
 * RunLine, which picks a branch by the first word; the first line that does not return OK ends the
 * script. Commands either run frames through the step callback, feed the input object, or resolve
 * a DriverPath to get, set, expect or call a member. Parse turns script text into JSON values and
 * Text turns values back into text, and expectations with = compare these texts. The clock member
 * links the timing commands, so lengths in seconds hold over many lines in spite of whole frames.
 */
#include "app/Driver.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/DriverPath.h"
#include "platform/app/AppFrame.h"
#include "platform/core/Format.h"
#include "platform/core/JsonText.h"
#include "platform/core/Screen.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {

// Run returns these as they are. FAILED comes only from expect, when the script line is well
// formed but the world disagrees; a line that cannot be carried out gives MALFORMED.
constexpr int OK = 0;
constexpr int FAILED = 1;
constexpr int MALFORMED = 2;

// A swipe's drag and the whole gesture, in seconds of game time.
constexpr double SWIPE_DRAG = 3.0 / 60.0;
// At 60 frames per second this is one frame for the press, three for the drag and one for the
// release.
constexpr double SWIPE_SECONDS = 5.0 / 60.0;
// Times this close count as reached: frame times such as 0.0333333 add up
// to a little less than the seconds they stand for.
constexpr double CLOCK_SLACK = 1e-3;
// Every kind of ASCII whitespace separates words (a form feed or a vertical
// tab as much as a space).
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// After trailing whitespace start equals the line's length, and the i > start test keeps that from
// adding an empty word: "step  5 " gives "step" and "5".
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    for (size_t i = 0; i < line.size();) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Accepts s only when the whole of it is one finite number. strtod skips leading whitespace by
// itself, so that is refused up front; the *end test refuses "5x", and isfinite refuses "inf" and
// "nan", which strtod reads.
bool Number(const std::string& s, double& out) {
    if (s.empty() || IsSpace(s[0])) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // make a good number look bad.
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(out);
}

std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// A word as an error message quotes it.
std::string Quoted(const std::string& word) { return "'" + JsonText::Cut(word) + "'"; }

// Numbers of a value: one for a number, three for a vector.
bool Numbers(const nlohmann::json& v, std::vector<double>& out) {
    // On false, out may already hold the numbers before the bad element, so callers use it only
    // after true.
    out.clear();
    if (v.is_number()) {
        out.push_back(v.get<double>());
        return true;
    }
    if (!v.is_array()) return false;
    for (const auto& x : v) {
        if (!x.is_number()) return false;
        out.push_back(x.get<double>());
    }
    return true;
}

}  // namespace

Driver::Driver(World& target, std::function<void()> stepFrame, DriverInput* scripted, std::FILE* output)
    : world(target), step(std::move(stepFrame)), input(scripted), out(output) {}

std::string Driver::Text(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // Must come before the is_number test, which is true for integers as well and would push them
    // through a float.
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    // Narrowing to float lets = work on fractions: a float field holding 0.1 reaches JSON as a
    // double slightly off 0.1, while the script's 0.1 is the nearest double. Both narrow to the
    // same float and so print the same text.
    if (v.is_number()) return Format::Plain(static_cast<float>(v.get<double>()));
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "null";
    if (v.is_array()) {
        std::string s = "(";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Text(v[i]);
        return s + ")";
    }
    // What is left, such as an object, prints as JSON on one line. The replace handler substitutes
    // invalid UTF-8, where the default handler would throw.
    return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Tries the forms from strictest to loosest and never fails, since whatever fits none of them is
// text. For example 3 becomes an integer, 3.0 a double, (1, 2, 3) an array of doubles, and "3" in
// double quotes the text 3.
nlohmann::json Driver::Parse(const std::string& raw) {
    std::string t = Trim(raw);
    if (t == "true") return true;
    if (t == "false") return false;
    if (t == "null") return nullptr;
    double d;
    if (Number(t, d)) {
        // The spelling decides the type, not the value: 2 is an integer, but 2.0 and 2e0 stay
        // doubles. The bound lies just under 2^63, about 9.22e18, so the cast to int64_t cannot
        // overflow; larger whole numbers stay doubles.
        bool integral = t.find_first_of(".eE") == std::string::npos;
        if (integral && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
        return d;
    }
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
        nlohmann::json a = nlohmann::json::array();
        std::string inner = t.substr(1, t.size() - 2);
        std::stringstream parts(inner);
        for (std::string part; std::getline(parts, part, ',');) {
            double x;
            if (!Number(Trim(part), x)) return t;  // not a vector after all: text
            a.push_back(x);
        }
        return a;
    }
    // The length test keeps a lone quote, which is both front and back, from being taken for a
    // quoted text.
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

// Leaves clock alone; the callers bring it up to date after the frames have run.
void Driver::Steps(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

// The clock is a target that the world catches up with. At 60 frames per second a first "seconds
// 0.025" runs two frames, to 0.0333; a second one moves the target to 0.05 and needs only one
// more. Rounding each call up by itself would take four frames in all, not three.
void Driver::Seconds(double seconds) {
    clock += seconds;
    if (seconds <= 0) return;
    // Under a full-screen ad the game's clock stands still; its frames count
    // with the frame time they would have had.
    double underAd = 0.0;
    do {
        // Read before the step, because the frame itself may start or end the ad; a frame counts
        // by the state it began in.
        const bool suspended = AppFrame::Suspended();
        step();
        if (suspended) underAd += world.time.deltaTime();
    } while (world.time.timeAsDouble() + underAd < clock - CLOCK_SLACK);
    // Game time did not move during the ad frames, so their share leaves the target again. With a
    // target of 12 and 2 seconds spent under an ad the world stands at about 10, and so must the
    // clock, or the next call would run those 2 seconds once more.
    clock -= underAd;
}

int Driver::Run(const std::string& script, const std::string& label) {
    // The world may have run before the script starts, so the clock begins at its present time
    // rather than at zero.
    clock = world.time.timeAsDouble();
    std::istringstream lines(script);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the script's text.
        ++number;
        std::string error;
        int rc = OK;
        // Measured on the raw line, so a long comment counts towards the limit too.
        if (line.size() > MAX_LINE_BYTES) {
            error = "the line is longer than " + std::to_string(MAX_LINE_BYTES) +
                    " bytes (the limit, Driver::MAX_LINE_BYTES)";
            rc = MALFORMED;
        } else {
            // A # starts a comment wherever it stands, even inside double quotes, so no value in a
            // script can contain one.
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            line = Trim(line);
            if (line.empty()) continue;
            rc = RunLine(line, error);
        }
        if (rc != OK) {
            std::fprintf(out, "%s:%d: %s\n", label.c_str(), number, error.c_str());
            std::fflush(out);
            return rc;
        }
    }
    std::fflush(out);
    return OK;
}

int Driver::RunLine(const std::string& line, std::string& error) {
    std::vector<std::string> w = Words(line);
    if (w.empty()) return OK;
    const std::string& cmd = w[0];
    // n counts the command word too, and the match is exact: "step 5 6" is refused as well as
    // "step".
    auto needs = [&](size_t n, const char* usage) {
        if (w.size() == n) return true;
        error = std::string("malformed line, expected: ") + usage;
        return false;
    };
    // Reads w[i] and w[i + 1] without a length check, so needs must have passed first; the &&
    // chains below rely on that order. The range is tested on the doubles, before they are
    // narrowed to float.
    auto point = [&](size_t i, Vec2& p) {
        double x, y;
        if (!Number(w[i], x) || !Number(w[i + 1], y) || std::fabs(x) > MAX_PIXEL || std::fabs(y) > MAX_PIXEL) {
            error = "expected pixel coordinates within +-" + Text(MAX_PIXEL) + " (the limit, Driver::MAX_PIXEL), got " +
                    Quoted(w[i] + " " + w[i + 1]);
            return false;
        }
        p = Vec2(static_cast<float>(x), static_cast<float>(y));
        return true;
    };
    auto needInput = [&] {
        if (input) return true;
        error = "this run has no input to drive";
        return false;
    };

    if (cmd == "step") {
        if (!needs(2, "step N")) return MALFORMED;
        double n;
        // The count is read as a double, so the floor test is what refuses 2.5. The upper limit
        // also keeps the cast to int in range.
        if (!Number(w[1], n) || n < 0 || n != std::floor(n) || n > MAX_STEP_FRAMES) {
            error = "expected a frame count from 0 to " + std::to_string(MAX_STEP_FRAMES) +
                    " (the limit, Driver::MAX_STEP_FRAMES), got " + Quoted(w[1]);
            return MALFORMED;
        }
        Steps(static_cast<int>(n));
        // The clock may be ahead of the world, for example after a swipe at a high frame rate, and
        // stepping must not turn it back.
        clock = std::max(clock, world.time.timeAsDouble());
        return OK;
    }
    if (cmd == "seconds") {
        if (!needs(2, "seconds S")) return MALFORMED;
        double n;
        if (!Number(w[1], n) || n < 0 || n > MAX_SECONDS) {
            error = "expected a number of seconds from 0 to " + Text(MAX_SECONDS) +
                    " (the limit, Driver::MAX_SECONDS), got " + Quoted(w[1]);
            return MALFORMED;
        }
        Seconds(n);
        return OK;
    }
    if (cmd == "press" || cmd == "drag" || cmd == "release") {
        Vec2 p;
        if (!needs(3, (cmd + " X Y").c_str()) || !point(1, p) || !needInput()) return MALFORMED;
        if (cmd == "press") input->MouseDown(p);
        if (cmd == "drag") input->MouseMove(p);
        if (cmd == "release") input->MouseUp(p);
        return OK;
    }
    if (cmd == "touch") {
        Vec2 p;
        double id;
        if (!needs(5, "touch ID began|moved|stationary|ended|cancelled X Y") || !point(3, p) || !needInput())
            return MALFORMED;
        // Whole and within int before the cast below, which would be undefined for a value out of
        // range.
        if (!Number(w[1], id) || id != std::floor(id) || id < INT_MIN || id > INT_MAX) {
            error = "expected a touch id, a whole number in 32-bit range, got " + Quoted(w[1]);
            return MALFORMED;
        }
        if (!input->Touch(static_cast<int>(id), w[2], p)) {
            error = "unknown touch phase " + Quoted(w[2]);
            return MALFORMED;
        }
        return OK;
    }
    if (cmd == "swipe") {
        if (!needs(2, "swipe left|right|up|down") || !needInput()) return MALFORMED;
        Vec2 dir;
        // Unit vectors with y pointing up; the drag scales them to pixels.
        if (w[1] == "left") dir = {-1, 0};
        else if (w[1] == "right") dir = {1, 0};
        else if (w[1] == "up") dir = {0, 1};
        else if (w[1] == "down") dir = {0, -1};
        else {
            error = "unknown swipe direction " + Quoted(w[1]);
            return MALFORMED;
        }
        // A press at the centre, a drag of 150 pixels over SWIPE_DRAG
        // seconds (a frame for each 50 pixels at 60 frames per second), a
        // release. However many frames that takes, the script's clock counts
        // the gesture as SWIPE_SECONDS.
        const double begin = clock;
        Vec2 centre(Screen::width() * 0.5f, Screen::height() * 0.5f);
        input->MouseDown(centre);
        Steps(1);
        // Taken after the press has had its frame, so the drag's time starts from there.
        const double pressed = world.time.timeAsDouble();
        for (bool done = false; !done;) {
            // How far the drag is at the end of the next frame.
            const double t = (world.time.timeAsDouble() + world.time.deltaTime() - pressed) / SWIPE_DRAG;
            // At 60 frames per second t is 1/3, 2/3 and 1, which puts the pointer at 50, 100 and
            // 150 pixels. At 30 it is 2/3, then 4/3, and done holds the last move to 150. The
            // deltaTime test ends the loop when game time stands still, as t would then never
            // grow.
            done = t >= 1.0 - CLOCK_SLACK || world.time.deltaTime() <= 0.0f;
            input->MouseMove(centre + dir * (150.0f * static_cast<float>(done ? 1.0 : t)));
            Steps(1);
        }
        input->MouseUp(centre + dir * 150.0f);
        Steps(1);
        // At 30 frames per second the gesture takes four frames, 0.133 seconds, but the clock
        // moves on by only 0.083. A following "seconds 0.1" therefore ends about 0.183 after the
        // swipe began, whatever the frame rate.
        clock = std::max(clock, begin + SWIPE_SECONDS);
        return OK;
    }
    if (cmd == "key") {
        if (!needs(3, "key down|up NAME") || !needInput()) return MALFORMED;
        if (w[1] != "down" && w[1] != "up") {
            error = "expected key down or key up, got " + Quoted(w[1]);
            return MALFORMED;
        }
        if (!input->Key(w[2], w[1] == "down")) {
            error = "unknown key " + Quoted(w[2]);
            return MALFORMED;
        }
        return OK;
    }
    if (cmd == "log") {
        if (!needs(1, "log")) return MALFORMED;
        const auto& lines = log.Lines();
        // logShown outlives the command, so each log prints only the lines added since the one
        // before.
        for (; logShown < lines.size(); ++logShown) std::fprintf(out, "log: %s\n", lines[logShown].c_str());
        return OK;
    }
    if (cmd == "get" || cmd == "set" || cmd == "expect" || cmd == "call") {
        // The exact word count of needs does not suit these commands, as a value such as (1, 2, 3)
        // is several words.
        if (w.size() < 2) {
            error = "malformed line, expected: " + cmd + " PATH ...";
            return MALFORMED;
        }
        // The path is the second word; the value is the rest of the line.
        size_t pathStart = line.find(w[1], cmd.size());
        // The search for the path starts behind the command word, so a short path cannot match
        // letters inside the command. Taking the rest from the line itself keeps the spacing
        // within a text value.
        std::string rest = Trim(line.substr(pathStart + w[1].size()));
        // Resolved anew for each line, so no pointer into the world is kept while frames run.
        DriverPath path;
        std::string pathText = w[1];
        if (cmd == "call") {
            if (!path.Resolve(world, pathText, true, error)) return MALFORMED;
            return path.Call(rest.empty() ? nlohmann::json() : Parse(rest), error) ? OK : MALFORMED;
        }
        if (!path.Resolve(world, pathText, false, error)) return MALFORMED;
        if (cmd == "get") {
            if (!rest.empty()) {
                error = "malformed line, expected: get PATH";
                return MALFORMED;
            }
            std::fprintf(out, "%s = %s\n", pathText.c_str(), Text(path.Read()).c_str());
            return OK;
        }
        if (cmd == "set") {
            // An empty text can still be set, written as two double quotes, since rest is then not
            // empty.
            if (rest.empty()) {
                error = "malformed line, expected: set PATH VALUE";
                return MALFORMED;
            }
            return path.Write(Parse(rest), error) ? OK : MALFORMED;
        }
        // expect PATH = VALUE  |  expect PATH ~ VALUE TOLERANCE
        if (rest.size() < 2 || (rest[0] != '=' && rest[0] != '~')) {
            error = "malformed line, expected: expect PATH = VALUE or expect PATH ~ VALUE TOLERANCE";
            return MALFORMED;
        }
        nlohmann::json actual = path.Read();
        std::string wanted = Trim(rest.substr(1));
        if (rest[0] == '=') {
            // Comparing texts ignores the type: a name holding the text 3 equals the number 3.
            if (Text(actual) == Text(Parse(wanted))) return OK;
            error = "expected " + pathText + " = " + Text(Parse(wanted)) + ", got " + Text(actual);
            return FAILED;
        }
        // The tolerance is what follows the last space, so "(1, 2, 3) 0.01" splits into the vector
        // and 0.01 in spite of the spaces in the vector.
        size_t space = wanted.find_last_of(' ');
        double tolerance;
        std::vector<double> want, got;
        if (space == std::string::npos || !Number(wanted.substr(space + 1), tolerance) ||
            !Numbers(Parse(wanted.substr(0, space)), want)) {
            error = "malformed line, expected: expect PATH ~ VALUE TOLERANCE";
            return MALFORMED;
        }
        // The line is well formed here, so a member of the wrong shape is a failed expectation and
        // not a malformed line.
        if (!Numbers(actual, got) || got.size() != want.size()) {
            error = pathText + " is " + Text(actual) + ", not a value to compare with " +
                    Text(Parse(wanted.substr(0, space)));
            return FAILED;
        }
        // Each component is held to the tolerance by itself, not the distance: (0.08, 0.08, 0) is
        // within 0.1 of (0, 0, 0).
        for (size_t i = 0; i < got.size(); ++i)
            if (std::fabs(got[i] - want[i]) > tolerance) {
                error = "expected " + pathText + " ~ " + Text(Parse(wanted.substr(0, space))) + " within " +
                        Text(tolerance) + ", got " + Text(actual);
                return FAILED;
            }
        return OK;
    }
    error = "unknown command " + Quoted(cmd);
    return MALFORMED;
}

}  // namespace droplet
