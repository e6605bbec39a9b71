#pragma once
#include "platform/core/Math.h"

namespace droplet {

// A component whose colour can be set from outside (animators, toggles):
// UI graphics, group alpha, renderers. Components implement it as a second
// base next to Component.
class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color GetTint() const = 0;
    virtual void SetTint(const Color& c) = 0;
};

}  // namespace droplet
