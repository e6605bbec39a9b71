#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

// The application's services: quitting, opening links, vibrating. State is
// process-wide; the app sets it up at start-up (LoadSettings), game code
// calls the rest.
class Application {
public:
    // Addresses longer than this are refused.
    static constexpr size_t MAX_LINK_LENGTH = 2048;
    // Largest settings file, in bytes.
    static constexpr size_t MAX_SETTINGS_BYTES = 64 * 1024;
    // How long Vibrate buzzes on the web, milliseconds.
    static constexpr int VIBRATE_MS = 200;

    // Asks the window loop to end after the current frame; the loop reads
    // quitRequested(). Headless runs end on their frame count instead. On a
    // web page it leaves the page (back to what came before it, or closing
    // its window where the browser allows) and the loop goes on.
    static void Quit();
    static bool quitRequested();
    // Forgets a quit request (tests, a restarted loop).
    static void ClearQuitRequest();

    // Reads settings.json from the asset folder: {"allowedLinkHosts":
    // ["host", ...], "links": {"name": "https://...", ...}, "reducedMotion":
    // false}. A missing or bad file, or a bad entry, gets one log line and
    // the lists keep only the good entries (none at all when the file is
    // unusable), so links stay closed. "links" and "reducedMotion" may be
    // left out. On the web the page's prefers-reduced-motion also asks for
    // reduced motion. Returns false on any problem.
    static bool LoadSettings(const std::string& assetsFolder);
    // The same for text in memory; name is what log lines call it.
    static bool LoadSettingsText(std::string_view text, const std::string& name);
    // Host names a link may go to, compared exactly (no subdomains) and
    // ignoring case. Empty until settings are loaded.
    static void SetAllowedLinkHosts(const std::vector<std::string>& hosts);
    static const std::vector<std::string>& allowedLinkHosts();
    // The address settings name `name` under "links" (the game's link
    // buttons), or empty. Whether it may open is CheckLink's business.
    static std::string Link(const std::string& name);
    static void SetLinks(const std::map<std::string, std::string>& links);

    // Whether url may be opened: an https address, without user name or
    // port, whose host is on the allow-list, in printable ASCII without
    // spaces or backslashes, at most MAX_LINK_LENGTH long. On success sets
    // opened to the address that would be opened (scheme and host in lower
    // case); otherwise sets reason.
    static bool CheckLink(const std::string& url, std::string& opened, std::string& reason);

    // Opens url in a browser if CheckLink allows it: natively by starting
    // xdg-open with the address as its only argument (no shell), on the web
    // in a new tab with noopener. A refused address gets one log line and
    // nothing else happens. True when the address was handed on.
    static bool OpenURL(const std::string& url);

    // Starts a program natively: argv[0] is looked up on PATH and started
    // with exactly these arguments (no shell); the call does not wait. True
    // when the program was started.
    using ProcessLauncher = std::function<bool(const std::vector<std::string>& argv)>;
    // Replaces how OpenURL starts xdg-open (tests); an empty one restores
    // SpawnDetached.
    static void SetProcessLauncher(ProcessLauncher launcher);
    static bool SpawnDetached(const std::vector<std::string>& argv);

    // A short buzz: navigator.vibrate on the web; natively one log line.
    static void Vibrate();

    // The player asked for less motion (settings.json's "reducedMotion", or
    // the browser's prefers-reduced-motion): shakes and flashes take a
    // gentle form. Off unless asked for.
    static void SetReducedMotion(bool reduced);
    static bool reducedMotion();

    // Whether the game has the player: the window has the input focus and,
    // on the web, the page is visible. The window backend sets it (blur,
    // focus, visibility changes); headless runs and tests keep it true
    // unless they set it. A level run pauses when it goes.
    static void SetFocused(bool focused);
    static bool focused();
    // Focus losses since the process started: a loss and a return that
    // both fall between two frames still count, so a frame that compares
    // it with what it saw last never misses one.
    static int focusLosses();
    // Whether the game can be seen (natively: the window is not minimised;
    // on the web: the page is not hidden). The sound is off while it cannot.
    static void SetVisible(bool visible);
    static bool visible();
};

}  // namespace droplet
