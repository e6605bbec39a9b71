/*
 * Holds the app's process-wide state (quit request, focus, visibility, reduced motion, link
 * settings) and opens web links. Settings text fills the host allow-list and the named links.
 * OpenURL passes an address through CheckLink, which tests it against that list and rebuilds it,
 * and only the rebuilt form goes on to a browser tab or to xdg-open. Until hosts are loaded or
 * set, the list is empty and every link is refused.
 */
#include "platform/app/Application.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

// Passed to posix_spawnp so that the child gets this process's environment; POSIX leaves it to the
// program to declare the variable.
extern char** environ;
#endif

namespace droplet {

namespace {

bool quit = false;
bool hasFocus = true;
int focusLossCount = 0;
bool canBeSeen = true;
bool lessMotion = false;
// Kept in lower case, because CheckLink lowers the address's host and compares it exactly.
std::vector<std::string> allowedHosts;
std::map<std::string, std::string> namedLinks;
Application::ProcessLauncher launcher;

// Changes ASCII letters only and ignores the locale, so host names compare the same on every
// machine.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// Letters, digits, '-' and '.', in labels that are not empty.
bool PlainHost(std::string_view host) {
    // Expects lower-case input, since capitals are refused. A dot at either end, or two in a row
    // as in "a..b", would mean an empty label.
    if (host.empty() || host.front() == '.' || host.back() == '.') return false;
    char prev = 0;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!ok || (c == '.' && prev == '.')) return false;
        prev = c;
    }
    return true;
}

// An address as a log line may show it: printable, at most 100 characters.
std::string Shown(const std::string& url) {
    // Spaces, control characters and non-ASCII bytes become '?', so an address cannot break a log
    // line in two.
    std::string out;
    for (char c : url.substr(0, 100)) out += (c > 0x20 && c < 0x7f) ? c : '?';
    if (url.size() > 100) out += "...";
    return out;
}

#ifdef __EMSCRIPTEN__
// clang-format off
EM_JS(void, DropletOpenInNewTab, (const char* url), {
    if (typeof window !== 'undefined' && window.open) window.open(UTF8ToString(url), '_blank', 'noopener');
});
EM_JS(int, DropletPrefersReducedMotion, (), {
    return typeof matchMedia !== 'undefined' && matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
EM_JS(void, DropletVibrate, (int ms), {
    if (typeof navigator !== 'undefined' && navigator.vibrate) navigator.vibrate(ms);
});
// Leaves the page as the browser's back button would: back past the page's
// own history entry to what came before it, or, when nothing came before (a
// tab or an installed app opened on the game), closes the window, which a
// browser may refuse. 0 where there is no page (node).
EM_JS(int, DropletLeavePage, (), {
    if (typeof window === 'undefined' || typeof history === 'undefined') return 0;
    const own = history.state && history.state.droplet ? 2 : 1;
    if (history.length > own) history.go(-own);
    else window.close();
    return 1;
});
// clang-format on
#endif

}  // namespace

void Application::Quit() {
#ifdef __EMSCRIPTEN__
    // A page does not end its own loop: a stopped loop would leave the
    // player a still picture. It leaves the page instead, and plays on if
    // the browser keeps it.
    if (DropletLeavePage()) {
        Log::Write("Application: quitting leaves the page");
        return;
    }
#endif
    // Reached natively, and in a web build without a page, where DropletLeavePage returns 0. The
    // request stands until ClearQuitRequest.
    quit = true;
}
bool Application::quitRequested() { return quit; }
void Application::ClearQuitRequest() { quit = false; }

bool Application::LoadSettings(const std::string& assetsFolder) {
    std::string path = Files::Join(assetsFolder, "settings.json");
    std::string text, error;
    if (!Files::ReadText(path, MAX_SETTINGS_BYTES, "Application::MAX_SETTINGS_BYTES", text, error)) {
        allowedHosts.clear();
        namedLinks.clear();
        Log::Write("settings " + path + ": cannot read it: " + error + "; no link will open");
        return false;
    }
    const bool ok = LoadSettingsText(text, path);
#ifdef __EMSCRIPTEN__
    // Must follow LoadSettingsText, which resets the flag. The browser's preference can turn
    // reduced motion on but never off, and it counts even when the settings text had errors.
    if (DropletPrefersReducedMotion()) lessMotion = true;
#endif
    return ok;
}

bool Application::LoadSettingsText(std::string_view text, const std::string& name) {
    // Clearing first means that a text which fails to parse leaves no hosts or links from an
    // earlier load in force.
    allowedHosts.clear();
    namedLinks.clear();
    lessMotion = false;
    nlohmann::json doc;
    std::string error;
    if (!JsonText::Parse(text, doc, error)) {
        Log::Write("settings " + name + ": " + error + "; no link will open");
        return false;
    }
    if (!doc.is_object()) {
        Log::Write("settings " + name + ": not a JSON object; no link will open");
        return false;
    }
    // Read before the host list, whose absence returns early, so the motion setting still applies
    // then. A bad value is remembered here and makes the final result false.
    bool motionOk = true;
    if (auto motion = doc.find("reducedMotion"); motion != doc.end()) {
        if (motion->is_boolean()) {
            lessMotion = motion->get<bool>();
        } else {
            Log::Write("settings " + name + ": reducedMotion is not true or false; full motion");
            motionOk = false;
        }
    }
    auto it = doc.find("allowedLinkHosts");
    if (it == doc.end() || !it->is_array()) {
        Log::Write("settings " + name +
                   ": allowedLinkHosts is missing or not an array of host names; no link will open");
        return false;
    }
    // A false result does not mean that nothing was loaded. With the hosts "example.com" and "a
    // b", the first is kept, the second is logged and skipped, and the result is false.
    bool ok = true;
    for (size_t i = 0; i < it->size(); ++i) {
        const auto& entry = (*it)[i];
        // An entry that is not a string becomes an empty host, which PlainHost refuses, so both
        // kinds of bad entry share one message.
        std::string host = entry.is_string() ? Lowered(entry.get<std::string>()) : std::string();
        if (!PlainHost(host)) {
            Log::Write("settings " + name + ": allowedLinkHosts[" + std::to_string(i) +
                       "] is not a plain host name (letters, digits, '-' and '.'); skipped");
            ok = false;
            continue;
        }
        allowedHosts.push_back(host);
    }
    if (auto links = doc.find("links"); links != doc.end()) {
        if (!links->is_object()) {
            Log::Write("settings " + name + ": links is not an object of names and addresses; no named link");
            // The hosts read above stay in force; only the named links are lost.
            return false;
        }
        for (auto link = links->begin(); link != links->end(); ++link) {
            if (!link->is_string()) {
                Log::Write("settings " + name + ": links." + link.key() + " is not an address; skipped");
                ok = false;
                continue;
            }
            // The address is stored unchecked; CheckLink judges it when it is passed to OpenURL.
            namedLinks[link.key()] = link->get<std::string>();
        }
    }
    return ok && motionOk;
}

std::string Application::Link(const std::string& name) {
    auto it = namedLinks.find(name);
    // An unknown name gives an empty string, which CheckLink refuses as an empty address.
    return it == namedLinks.end() ? std::string() : it->second;
}

void Application::SetLinks(const std::map<std::string, std::string>& links) { namedLinks = links; }

void Application::SetAllowedLinkHosts(const std::vector<std::string>& hosts) {
    allowedHosts.clear();
    // Hosts are not checked for form here. One that is not a plain host name simply never matches,
    // because CheckLink applies PlainHost before it searches the list.
    for (const auto& h : hosts) allowedHosts.push_back(Lowered(h));
}

const std::vector<std::string>& Application::allowedLinkHosts() { return allowedHosts; }

// Sets opened only on success and reason only on failure. The tests run from the whole address
// down to the host, and the first that fails supplies the reason.
bool Application::CheckLink(const std::string& url, std::string& opened, std::string& reason) {
    if (url.empty()) {
        reason = "the address is empty";
        return false;
    }
    if (url.size() > MAX_LINK_LENGTH) {
        reason = "the address is longer than " + std::to_string(MAX_LINK_LENGTH) + " characters";
        return false;
    }
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f) {
            reason = "the address holds a space, a control or a non-ASCII character";
            return false;
        }
        // Browsers read a backslash in an https address as a slash, so they could find a different
        // host from the one checked below.
        if (c == '\\') {
            reason = "the address holds a backslash";
            return false;
        }
    }
    constexpr std::string_view SCHEME = "https://";
    if (url.size() < SCHEME.size() || Lowered(std::string_view(url).substr(0, SCHEME.size())) != SCHEME) {
        reason = "only https:// addresses open";
        return false;
    }
    std::string_view rest = std::string_view(url).substr(SCHEME.size());
    // The host part ends at the first '/', '?' or '#', or at the end of the text. If
    // "Example.com/Play?x=1" follows the scheme, end is 11 and the authority is "Example.com".
    size_t end = std::min(rest.find_first_of("/?#"), rest.size());
    std::string_view authority = rest.substr(0, end);
    if (authority.empty()) {
        reason = "the address has no host";
        return false;
    }
    // The real host comes after an '@', so the text before it could pass for the destination.
    // PlainHost would refuse '@' and ':' too; testing them here gives the log an exact reason.
    if (authority.find('@') != std::string_view::npos) {
        reason = "the address has a user name";
        return false;
    }
    if (authority.find(':') != std::string_view::npos) {
        reason = "the address names a port";
        return false;
    }
    std::string host = Lowered(authority);
    if (!PlainHost(host)) {
        reason = "the host is not a plain host name";
        return false;
    }
    if (std::find(allowedHosts.begin(), allowedHosts.end(), host) == allowedHosts.end()) {
        reason = "the host " + host + " is not on the allow-list";
        return false;
    }
    // The scheme and host are written in lower case, while the path, query and fragment keep their
    // case, which a server may treat as significant.
    opened = std::string(SCHEME) + host + std::string(rest.substr(end));
    return true;
}

bool Application::OpenURL(const std::string& url) {
    std::string opened, reason;
    if (!CheckLink(url, opened, reason)) {
        Log::Write("OpenURL: refused \"" + Shown(url) + "\": " + reason);
        return false;
    }
#ifdef __EMSCRIPTEN__
    // The call reports nothing back, so true means here that the address passed the checks, not
    // that a tab opened.
    DropletOpenInNewTab(opened.c_str());
    return true;
#else
    // The address is a separate argument and SpawnDetached uses no shell, so characters such as
    // '&' and ';' in it have no special meaning.
    std::vector<std::string> argv{"xdg-open", opened};
    bool started = launcher ? launcher(argv) : SpawnDetached(argv);
    if (!started) Log::Write("OpenURL: could not start xdg-open for " + Shown(opened));
    return started;
#endif
}

void Application::SetProcessLauncher(ProcessLauncher l) { launcher = std::move(l); }

bool Application::SpawnDetached(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
    (void)argv;
    return false;
#else
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which must stay unchanged until the spawn call
    // returns. The cast only fits the C signature; posix_spawnp does not modify the strings.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    // posix_spawnp returns the error number instead of setting errno, so rc is what strerror
    // needs.
    if (rc != 0) {
        Log::Write("could not start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    // Reap the child when it ends so that it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt waitpid before the child ends, so EINTR means wait again. The
        // thread takes pid by value because this function returns long before it finishes.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

void Application::Vibrate() {
#ifdef __EMSCRIPTEN__
    DropletVibrate(VIBRATE_MS);
#else
    Log::Write("Vibrate: " + std::to_string(VIBRATE_MS) + " ms (no vibration motor natively)");
#endif
}

void Application::SetFocused(bool focused) {
    // Counts changes from focused to unfocused, not calls: false, false, true, false from the
    // initial state gives 2.
    if (hasFocus && !focused) ++focusLossCount;
    hasFocus = focused;
}
bool Application::focused() { return hasFocus; }
int Application::focusLosses() { return focusLossCount; }
// Lasts until the next LoadSettingsText, which sets the flag afresh.
void Application::SetReducedMotion(bool reduced) { lessMotion = reduced; }
bool Application::reducedMotion() { return lessMotion; }
void Application::SetVisible(bool visible) { canBeSeen = visible; }
bool Application::visible() { return canBeSeen; }

}  // namespace droplet
