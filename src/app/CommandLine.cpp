/*
 * Turns the command's arguments into an Options value in one pass from left to right, stopping at
 * the first argument it cannot accept. Flags set a field directly; options with a value take the
 * next argument, check it with the helpers below and store it only in the form the run modes
 * expect. Failures come back as a false return with a message in error, and nothing is printed
 * here. Whether options make sense together is left to the code that runs them.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace droplet {

namespace {
// Accepts text only when strtoll uses it up to the end and the result lies within min and max,
// both inclusive. "12" passes, "12px" stops at 'p' and fails. On failure out keeps its old value.
bool ParseInt(const std::string& text, long long min, long long max, long long& out) {
    // Empty text needs its own test: strtoll would give 0 with end already at the terminator,
    // which looks like a valid zero.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
    // reject a good number.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// "L,T,R,B": four whole numbers of pixels.
bool ParseInsets(const std::string& text, Vec4& out) {
    size_t from = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three numbers end at a comma, the fourth at the end of the text. For
        // "0,44,0,34" the pieces start at 0, 2, 5 and 7. A fifth number leaves a comma inside the
        // last piece, which ParseInt then refuses, as it does an empty piece.
        size_t comma = i < 3 ? text.find(',', from) : text.size();
        if (comma == std::string::npos) return false;
        long long n = 0;
        if (!ParseInt(text.substr(from, comma - from), 0, 4096, n)) return false;
        out[i] = static_cast<float>(n);
        from = comma + 1;
    }
    return true;
}

// A scene file named relative to the asset folder: scenes/x.json, without
// a leading slash or a step up.
bool SceneFilePath(const std::string& text) {
    // Six characters means at least one before ".json". Testing the length first also keeps size()
    // - 5 from wrapping below zero.
    if (text.size() < 6 || text.front() == '/' || text.compare(text.size() - 5, 5, ".json") != 0) return false;
    // The added leading slash lets one search catch a step up at the very start, as in
    // "../x.json", while a name that merely contains two dots, such as "a..b.json", still passes.
    return ("/" + text + "/").find("/../") == std::string::npos;
}
}  // namespace

// The text is written by hand, so a new option or a changed default in Options has to be repeated
// here.
const char* CommandLine::Usage() {
    return "usage: droplet [--headless] [--scene N|FILE] [--frames N] [--seed S] [--dt SECONDS] [--assets DIR]\n"
           "       droplet --validate [--assets DIR]\n"
           "       droplet --bake FILE [--assets DIR]\n"
           "  --headless   run without window or sound and print the state hash at the end\n"
           "  --scene N    start in scene N of the build list (default 0, the main menu)\n"
           "  --scene FILE start in a scene file under the asset folder, e.g. scenes/sample_ui.json\n"
           "  --frames N   stop after N frames\n"
           "  --seed S     seed of the random generator (default 1)\n"
           "  --dt D       fixed frame time in seconds for headless runs (default 1/60);\n"
           "               a window run given it steps every frame by it\n"
           "  --validate   load every scene of the build list and report each problem\n"
           "  --bake FILE  run the value-changed hooks of a scene or prefab file (scenes/x.json,\n"
           "               prefabs/x.json) and write the meshes they generate to the files its\n"
           "               MeshFilters name, under the asset folder (the source's: --assets assets)\n"
           "  --assets DIR read assets from DIR instead of the folder beside the binary\n"
           "  --screenshot FILE  write a PNG of the last frame (after --frames N)\n"
           "  --size WxH   window size (default 540x960)\n"
           "  --safe-area L,T,R,B  keep the interface clear of these window edges (pixels)\n"
           "  --drive FILE run a driver script (steps, input, get/set/call/expect)\n"
           "  --stats      print draw calls and triangles per frame\n"
           "  --autoplay   with --headless: a simple player runs the level; prints how it ended\n"
           "  --record FILE / --replay FILE  record the input of a run, or play it back\n"
           "  --verbose    print the debug log on the terminal too (it always goes to\n"
           "               $XDG_STATE_HOME/droplet-run/droplet.log, else ~/.local/state/droplet-run/)\n"
           "  --data DIR   keep the preferences (progress) in DIR (default: $XDG_DATA_HOME/droplet-run,\n"
           "               else ~/.local/share/droplet-run; headless runs: a fresh temporary folder)\n"
           "  --ads MODE   the built-in house ad network: fill, nofill, slow (fills late) or settings\n"
           "               (settings.json; the default in a window; headless runs default to nofill)\n";
}

// Fields whose option is absent keep what out held on entry, and a repeated option overrides the
// earlier one. On failure, out may already hold the options before the bad one.
bool CommandLine::Parse(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value so that the loop does not read it as an option. Whatever comes
        // next is taken, even if it starts with dashes: "--frames --stats" fails as a bad count.
        // The reference a was bound before i moves and still names the option.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--validate") {
            out.validate = true;
        } else if (a == "--bake") {
            if (!value(v)) return false;
            // The comma operator sets error and then returns false in one statement.
            if (!SceneFilePath(v)) return error = "--bake takes a scene or prefab file under the asset folder, got '" + v + "'", false;
            out.bake = v;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            // A number is tried first, then a file name. The upper limit only keeps the cast to
            // int in range; Boot compares the index with the real build list.
            if (ParseInt(v, 0, 100000, n)) {
                out.scene = static_cast<int>(n);
                // Boot prefers sceneFile over scene, so an earlier file must be cleared for a
                // later index to win.
                out.sceneFile.clear();
            } else if (SceneFilePath(v)) {
                out.sceneFile = v;
            } else {
                return error = "--scene takes a build index or a scene file under the asset folder (scenes/x.json), got '" +
                               v + "'", false;
            }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero is a valid count and runs no frames. The -1 that stands for no limit cannot be
            // typed, only left as the default.
            if (!ParseInt(v, 0, 100000000, n)) return error = "--frames takes a count, got '" + v + "'", false;
            out.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The limit is the largest uint32_t, so the cast below loses nothing.
            if (!ParseInt(v, 0, 4294967295LL, n)) return error = "--seed takes a whole number, got '" + v + "'", false;
            out.seed = static_cast<uint32_t>(n);
        } else if (a == "--dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            float d = std::strtof(v.c_str(), &end);
            // NaN needs the isfinite test because it would pass both range comparisons. An
            // overflowing number becomes infinity and fails here too.
            if (v.empty() || *end != '\0' || !std::isfinite(d) || d < MIN_DT || d > MAX_DT)
                return error = "--dt takes seconds from 0.001 to 1, got '" + v + "'", false;
            out.dt = d;
            // Window runs step by dt only when this is set, so an explicit value equal to the
            // default still counts.
            out.dtGiven = true;
        } else if (a == "--assets") {
            if (!value(v)) return false;
            out.assets = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            size_t x = v.find('x');
            long long w = 0, h = 0;
            // "540x960" splits at index 3 into 540 and 960. Both halves go to locals first, so a
            // bad height leaves the window size unchanged.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 64, 8192, w) || !ParseInt(v.substr(x + 1), 64, 8192, h))
                return error = "--size takes WIDTHxHEIGHT, each 64 to 8192, got '" + v + "'", false;
            out.windowWidth = static_cast<int>(w);
            out.windowHeight = static_cast<int>(h);
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            if (!ParseInsets(v, out.safeInsets))
                return error = "--safe-area takes LEFT,TOP,RIGHT,BOTTOM, each 0 to 4096, got '" + v + "'", false;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (a == "--stats") {
            out.stats = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--record") {
            if (!value(v)) return false;
            out.record = v;
        } else if (a == "--drive") {
            if (!value(v)) return false;
            out.drive = v;
        } else if (a == "--data") {
            if (!value(v)) return false;
            // An empty data field means the default folder, so an explicitly empty value is
            // refused instead of silently selecting it.
            if (v.empty()) return error = "--data takes a folder", false;
            out.data = v;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (!AdSettings::ParseFill(v, out.ads))
                return error = "--ads takes fill, nofill, slow or settings, got '" + v + "'", false;
            // Tells an explicit "settings" from the same value left as the default, which headless
            // runs treat differently.
            out.adsGiven = true;
        } else if (a == "--replay") {
            if (!value(v)) return false;
            out.replay = v;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace droplet
