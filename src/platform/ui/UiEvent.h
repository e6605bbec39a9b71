#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace droplet {

// Listeners added in code to a widget's event (a click, a new value). Each
// listener gets an id for removing it later; a listener that captures an
// object must be removed before that object dies. Listeners added or
// removed while the event runs take effect from the next call.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns the id for Remove (never 0).
    int Add(Listener listener) {
        entries.push_back({++lastId, std::move(listener)});
        return lastId;
    }
    void Remove(int id) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->id == id) {
                entries.erase(it);
                return;
            }
    }
    void Clear() { entries.clear(); }
    int count() const { return static_cast<int>(entries.size()); }

    // Calls every listener in the order they were added.
    void Invoke(Args... args) const {
        std::vector<Entry> snapshot = entries;
        for (const Entry& e : snapshot)
            if (e.listener) e.listener(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> entries;
    int lastId = 0;
};

}  // namespace droplet
