#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Reflect.h"

namespace droplet::test {

// A component for bindings to aim at: it records every call it gets.
class UiProbe : public Component {
public:
    std::vector<std::string> calls;

    void Poke() { calls.push_back("Poke"); }
    void Add(int amount) { calls.push_back("Add " + std::to_string(amount)); }
    void Flag(bool on) { calls.push_back(on ? "Flag on" : "Flag off"); }
};

inline void RegisterUiProbe() {
    static bool done = false;
    if (done) return;
    done = true;
    Reflect<UiProbe>("TestUiProbe")
        .Op("Poke", &UiProbe::Poke)
        .Op("Add", &UiProbe::Add)
        .Op("Flag", &UiProbe::Flag);
}

}  // namespace droplet::test
