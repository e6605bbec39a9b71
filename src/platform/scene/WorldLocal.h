#pragma once
#include <cstddef>
#include <memory>

namespace droplet {

class World;

// Base of the state an engine system keeps in each world (the registry of
// its enabled components, say). A world makes its instance of a type on
// first use, also through a const world, and drops it before it tears its
// objects down; nothing of it is shared between worlds.
class WorldLocal {
public:
    virtual ~WorldLocal() = default;

    // The world's instance of S (default-constructible, derived from
    // WorldLocal); lives as long as the world.
    template <class S>
    static S& Of(const World& world) {
        return static_cast<S&>(Find(world, IdOf<S>(), [] { return std::unique_ptr<WorldLocal>(new S()); }));
    }

private:
    using Make = std::unique_ptr<WorldLocal> (*)();
    // Defined with World: its slot id, made with make when still empty.
    static WorldLocal& Find(const World& world, size_t id, Make make);
    static size_t NextId();
    template <class S>
    static size_t IdOf() {
        static const size_t id = NextId();
        return id;
    }
};

}  // namespace droplet
