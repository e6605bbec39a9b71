#pragma once
#include <algorithm>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class World;

// Whether a list keeps its members in the order they were enabled (cameras,
// lights, settings: "the first enabled one" matters) or may reorder them on
// removal to make it constant-time (renderers, particle systems, labels:
// the renderer sorts them anyway).
template <class T>
struct RenderListOrdered {
    static constexpr bool value = false;
};
class Camera;
class Light;
class RenderSettings;
template <>
struct RenderListOrdered<Camera> {
    static constexpr bool value = true;
};
template <>
struct RenderListOrdered<Light> {
    static constexpr bool value = true;
};
template <>
struct RenderListOrdered<RenderSettings> {
    static constexpr bool value = true;
};

// The enabled components of one drawing type, kept by the components
// themselves: Add in OnEnable, Remove in OnDisable. The list holds weak
// handles, so a world torn down without callbacks leaves nothing dangling.
// T has a private `int renderSlot = -1` and befriends RenderList<T>.
template <class T>
class RenderList {
public:
    static void Add(T* c) {
        if (Holds(c)) return;
        auto& items = Items();
        c->renderSlot = static_cast<int>(items.size());
        items.push_back(c);
    }
    static void Remove(T* c) {
        if (!Holds(c)) return;
        auto& items = Items();
        auto slot = static_cast<size_t>(c->renderSlot);
        c->renderSlot = -1;
        if constexpr (RenderListOrdered<T>::value) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(slot));
            Renumber(slot);
        } else {
            items[slot] = items.back();
            items.pop_back();
            if (slot < items.size())
                if (T* moved = items[slot].Get()) moved->renderSlot = static_cast<int>(slot);
        }
    }
    // Calls fn(T&) for each live, active and enabled member; world limits it
    // to one world's components (null: every world).
    template <class F>
    static void ForEach(const World* world, F&& fn) {
        auto& items = Items();
        bool stale = false;
        for (size_t i = 0; i < items.size(); ++i) {
            T* t = items[i].Get();
            if (!t) {
                stale = true;
                continue;
            }
            if (world && &t->world() != world) continue;
            if (t->isActiveAndEnabled()) fn(*t);
        }
        if (stale) {
            items.erase(std::remove_if(items.begin(), items.end(), [](const Ref<T>& r) { return !r; }), items.end());
            Renumber(0);
        }
    }
    // The first member passing ForEach's filter for which pred(T&) holds.
    template <class P>
    static T* First(const World* world, P&& pred) {
        for (const Ref<T>& r : Items()) {
            T* t = r.Get();
            if (t && (!world || &t->world() == world) && t->isActiveAndEnabled() && pred(*t)) return t;
        }
        return nullptr;
    }

private:
    static bool Holds(const T* c) {
        auto& items = Items();
        return c->renderSlot >= 0 && static_cast<size_t>(c->renderSlot) < items.size() &&
               items[static_cast<size_t>(c->renderSlot)].Get() == c;
    }
    static void Renumber(size_t from) {
        auto& items = Items();
        for (size_t i = from; i < items.size(); ++i)
            if (T* t = items[i].Get()) t->renderSlot = static_cast<int>(i);
    }
    static std::vector<Ref<T>>& Items() {
        static std::vector<Ref<T>> items;
        return items;
    }
};

}  // namespace droplet
