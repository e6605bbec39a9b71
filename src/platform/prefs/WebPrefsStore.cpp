/*
 * Keeps preferences in the browser's localStorage, one entry per key under a shared prefix, and is
 * compiled only for Emscripten. Load and Save convert between the value map and a JSON object of
 * strings, which the JS functions copy from or to the entries. Entries without the prefix are left
 * alone.
 */
#include "platform/prefs/WebPrefsStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"

// The JS side speaks JSON objects of strings, so keys and values cross as
// one UTF-8 text. Reading is two calls: the size, then the copy.

EM_JS(int, DropletPrefsAvailable, (), {
    try {
        return typeof localStorage !== 'undefined' && localStorage !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// Leaves the text on Module for DropletPrefsReadCopy, which must follow. The size counts UTF-8
// bytes plus the terminator, so an empty store gives "{}" and 3.
EM_JS(int, DropletPrefsReadSize, (const char* prefix), {
    var p = UTF8ToString(prefix);
    var all = {};
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var k = localStorage.key(i);
            if (k !== null && k.startsWith(p)) all[k.substring(p.length)] = localStorage.getItem(k);
        }
    } catch (e) {
    }
    Module.dropletPrefsText = JSON.stringify(all);
    return lengthBytesUTF8(Module.dropletPrefsText) + 1;
});

EM_JS(void, DropletPrefsReadCopy, (char* buffer, int size), {
    stringToUTF8(Module.dropletPrefsText, buffer, size);
    Module.dropletPrefsText = undefined;
});

EM_JS(int, DropletPrefsWrite, (const char* prefix, const char* text), {
    var p = UTF8ToString(prefix);
    var all = JSON.parse(UTF8ToString(text));
    try {
        // Stale keys are collected first, because removing one inside the index loop would shift
        // the rest and skip some.
        var stale = [];
        for (var i = 0; i < localStorage.length; ++i) {
            var k = localStorage.key(i);
            // Called through the prototype so that a stored key named hasOwnProperty cannot shadow
            // the method.
            if (k !== null && k.startsWith(p) && !Object.prototype.hasOwnProperty.call(all, k.substring(p.length)))
                stale.push(k);
        }
        stale.forEach(function(k) { localStorage.removeItem(k); });
        Object.keys(all).forEach(function(k) { localStorage.setItem(p + k, all[k]); });
        return 1;
    } catch (e) {
        return 0;
    }
});

namespace droplet {

using Json = nlohmann::json;

bool WebPrefsStore::Available() { return DropletPrefsAvailable() != 0; }

PrefsValues WebPrefsStore::Load() {
    std::string text(size_t(DropletPrefsReadSize(KEY_PREFIX)), '\0');
    DropletPrefsReadCopy(text.data(), int(text.size()));
    // Drops the terminator that the size included, since the parser would reject it as trailing
    // text.
    text.resize(text.size() - 1);

    PrefsValues values;
    // With exceptions off, bad text gives a discarded value, which is not an object and so loads
    // as empty.
    Json all = Json::parse(text, nullptr, false);
    if (!all.is_object()) return values;
    for (const auto& [key, item] : all.items()) {
        const std::string raw = item.is_string() ? item.get<std::string>() : std::string();
        int value = 0;
        auto [end, error] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
        // The whole text must be the number: "12a" stops early and "2147483648" is out of range,
        // so both are skipped while the other entries still load.
        if (raw.empty() || error != std::errc() || end != raw.data() + raw.size()) {
            Log::Write(std::string("Prefs: ignored localStorage entry ") + KEY_PREFIX + JsonText::Cut(key) +
                       " (not a 32-bit integer: " + JsonText::Quote(item) + ")");
            continue;
        }
        values.emplace(key, value);
    }
    return values;
}

bool WebPrefsStore::Save(const PrefsValues& values) {
    Json all = Json::object();
    for (const auto& [key, value] : values) all[key] = std::to_string(value);
    // Invalid UTF-8 in a key is replaced here; the default handler would throw.
    std::string text = all.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (DropletPrefsWrite(KEY_PREFIX, text.c_str())) return true;
    Log::Write("Prefs: could not save to localStorage (full or blocked); the values stay in memory and the next "
               "save tries again");
    return false;
}

}  // namespace droplet

#endif
