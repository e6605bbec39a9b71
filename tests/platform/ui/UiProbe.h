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

    static void Bind(Reflect<UiProbe>& type) {
        DROPLET_OP(Poke);
        DROPLET_OP(Add);
        DROPLET_OP(Flag);
    }

    void Poke() { calls.push_back("Poke"); }
    void Add(int amount) { calls.push_back("Add " + std::to_string(amount)); }
    void Flag(bool on) { calls.push_back(on ? "Flag on" : "Flag off"); }
};

inline void RegisterUiProbe() { RegisterType<UiProbe>("TestUiProbe"); }

}  // namespace droplet::test
