/*
 * Keeps the preferences in one in-memory map and writes the whole map to a replaceable store when
 * it has changed. Setters and deletes only mark the state dirty; Save, called directly or through
 * SaveIfDue once the wait is over, clears that mark when the store reports success.
 */
#include "platform/prefs/PlayerPrefs.h"

#include <climits>

namespace droplet {

static_assert(sizeof(int) == 4 && INT_MAX == 2147483647, "prefs values are 32-bit");

namespace {

struct PrefsState {
    PrefsValues values;
    std::unique_ptr<PrefsStore> store;
    bool dirty = false;  // values differ from what the store last saved
    bool waiting = false;  // SaveIfDue has seen the change unsaved since...
    double waitingSince = 0.0;  // ...this time
};

// Built on the first call, so it is ready even for callers that run during static initialisation.
PrefsState& State() {
    static PrefsState state;
    return state;
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const auto& values = State().values;
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    auto& state = State();
    auto [it, inserted] = state.values.try_emplace(key, value);
    if (!inserted) {
        // Writing the same value again leaves the state clean and causes no save.
        if (it->second == value) return;
        it->second = value;
    }
    state.dirty = true;
}

bool PlayerPrefs::HasKey(const std::string& key) { return State().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    auto& state = State();
    if (state.values.erase(key) != 0) state.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& state = State();
    if (state.values.empty()) return;
    state.values.clear();
    state.dirty = true;
}

void PlayerPrefs::Save() {
    auto& state = State();
    // Reset even when the save fails, so SaveIfDue starts a new wait instead of retrying every
    // frame.
    state.waiting = false;
    if (!state.dirty || !state.store) return;
    if (state.store->Save(state.values)) state.dirty = false;
}

void PlayerPrefs::SaveIfDue(double now) {
    auto& state = State();
    if (!state.dirty || !state.store) {
        state.waiting = false;
        return;
    }
    // Later changes don't restart the wait, so constant changes cannot postpone a save. A change
    // first seen at 10.0 is saved by the first call at 12.0 or later.
    if (!state.waiting) {
        state.waiting = true;
        state.waitingSince = now;
    }
    if (now - state.waitingSince >= AUTOSAVE_SECONDS) Save();
}

bool PlayerPrefs::HasUnsavedChanges() { return State().dirty; }

void PlayerPrefs::Use(std::unique_ptr<PrefsStore> store) {
    auto& state = State();
    state.store = std::move(store);
    state.values = state.store ? state.store->Load() : PrefsValues{};
    state.dirty = false;
    state.waiting = false;
}

}  // namespace droplet
