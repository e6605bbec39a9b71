#pragma once
#include "platform/prefs/PrefsStore.h"

namespace droplet {

// The browser store: each value in localStorage as decimal text under
// KEY_PREFIX + key. Only built for the web; a native build has no such class.
#ifdef __EMSCRIPTEN__
class WebPrefsStore : public PrefsStore {
public:
    static constexpr const char* KEY_PREFIX = "droplet-run:";

    // False where the page has no usable localStorage (node runs, storage
    // blocked); the app then stays memory only.
    static bool Available();

    // Entries under the prefix that are not 32-bit integers are skipped, one
    // log line each.
    PrefsValues Load() override;
    // Sets every value and removes prefixed entries that are no longer in
    // `values`. False (logged) when the browser refused, e.g. quota full.
    bool Save(const PrefsValues& values) override;
};
#endif

}  // namespace droplet
