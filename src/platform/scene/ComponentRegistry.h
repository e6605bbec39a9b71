#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/scene/WorldLocal.h"

namespace droplet {

// How a registry keeps its members when one leaves.
enum class RegistryOrder {
    Any,      // the last member takes the free slot (the renderer sorts anyway)
    Enabled,  // in the order they were enabled, where "the first one" matters
};

// The enabled components of type T in one world, kept by the components
// themselves: a member joins (Add) in its OnEnable and leaves (Remove) in its
// OnDisable; Registered<T> does both for a type that needs nothing else
// there. A system finds its world's members here and never sees another
// world's. The order is T::REGISTRY_ORDER where T says, else Enabled. The
// world drops its registries before it tears its objects down without
// callbacks, so no member outlives its entry. Members must not join or leave
// while ForEach or First walks the registry (a programmer's mistake,
// asserted).
template <class T>
class ComponentRegistry final : public WorldLocal {
public:
    // The registry of world, made on first use.
    static ComponentRegistry& Of(const World& world) { return WorldLocal::Of<ComponentRegistry>(world); }

    void Add(T& c) {
        DROPLET_ASSERT(walking == 0, "a component joined its registry while the registry was being walked");
        if (c.registrySlot >= 0) return;
        c.registrySlot = static_cast<int>(items.size());
        items.push_back(&c);
    }

    void Remove(T& c) {
        if (c.registrySlot < 0) return;
        DROPLET_ASSERT(walking == 0, "a component left its registry while the registry was being walked");
        auto slot = static_cast<size_t>(c.registrySlot);
        DROPLET_ASSERT(slot < items.size() && items[slot] == &c, "a component's registry slot is stale");
        c.registrySlot = -1;
        if constexpr (Order() == RegistryOrder::Enabled) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(slot));
            for (size_t i = slot; i < items.size(); ++i) items[i]->registrySlot = static_cast<int>(i);
        } else {
            items[slot] = items.back();
            items.pop_back();
            if (slot < items.size()) items[slot]->registrySlot = static_cast<int>(slot);
        }
    }

    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }

    // Calls fn(T&) for every member, in the registry's order.
    template <class F>
    void ForEach(F&& fn) const {
        ++walking;
        for (T* t : items) fn(*t);
        --walking;
    }

    // The first member for which pred(T&) holds, or null.
    template <class P>
    T* First(P&& pred) const {
        ++walking;
        T* found = nullptr;
        for (T* t : items)
            if (pred(*t)) {
                found = t;
                break;
            }
        --walking;
        return found;
    }
    T* First() const { return items.empty() ? nullptr : items.front(); }

private:
    static constexpr RegistryOrder Order() {
        if constexpr (requires { T::REGISTRY_ORDER; })
            return T::REGISTRY_ORDER;
        else
            return RegistryOrder::Enabled;
    }

    std::vector<T*> items;
    mutable int walking = 0;
};

}  // namespace droplet
