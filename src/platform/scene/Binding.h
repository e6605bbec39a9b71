#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

// A call set up in scene data: a target component, the name of one of its
// registered operations and an optional argument (int, float, string or
// bool). Buttons and toggles hold lists of these. The loader checks that the
// operation exists and takes that argument.
struct Binding {
    Ref<Component> target;
    std::string operation;
    nlohmann::json argument;  // null when the operation takes none

    // Calls the operation; a missing target is skipped with a log line.
    void Invoke() const;
};

}  // namespace droplet
