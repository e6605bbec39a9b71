#pragma once
#include "platform/core/Math.h"

namespace droplet {

template <class T>
class Reflect;

// The colours a Selectable tints its target graphic with, one per state.
// They multiply the graphic's own colour, so on a white graphic they show
// as they are.
struct ColorBlock {
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<ColorBlock>& type);

    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace droplet
