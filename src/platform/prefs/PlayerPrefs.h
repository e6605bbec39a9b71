#pragma once
#include <memory>
#include <string>

#include "platform/prefs/PrefsStore.h"

namespace droplet {

// The game's persistent key-to-integer store (won levels, the score and a few
// switches). Static, main thread only. Values live in memory; Save writes them
// to the backing store chosen with Use. Before any Use it is memory only.
class PlayerPrefs {
public:
    // The value under `key`, or `defaultValue` when the key is absent.
    static int GetInt(const std::string& key, int defaultValue = 0);
    // Sets `key` to `value`, in memory; it reaches the store on the next Save.
    static void SetInt(const std::string& key, int value);
    static bool HasKey(const std::string& key);
    // Removes `key`; nothing happens when it is absent.
    static void DeleteKey(const std::string& key);
    // Removes every key.
    static void DeleteAll();

    // Writes every value to the store, only when something changed since the
    // last successful save. A failed write (logged by the store) keeps the
    // values in memory and is tried again by the next Save. No-op without a
    // store. The app calls it on quit and when it loses focus.
    static void Save();

    // Seconds an unsaved change waits for SaveIfDue.
    static constexpr double AUTOSAVE_SECONDS = 2.0;
    // Saves once a change has waited AUTOSAVE_SECONDS: `now` is seconds on
    // a steady clock (the same one every call), and the wait counts from
    // the first call that saw the change unsaved. The app calls it every
    // frame, so a write reaches the store within a few seconds. A failed
    // save waits AUTOSAVE_SECONDS again before the next try.
    static void SaveIfDue(double now);
    // Whether some change has not reached the store yet.
    static bool HasUnsavedChanges();

    // Makes `store` the backing store and replaces the values in memory with
    // the ones it holds at once; changes not yet saved are dropped. Null goes
    // back to memory only, starting empty.
    static void Use(std::unique_ptr<PrefsStore> store);
};

}  // namespace droplet
