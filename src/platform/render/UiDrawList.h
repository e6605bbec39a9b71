#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace droplet {

template <class E>
class ReflectEnum;

// What the interface wants drawn this frame, in screen pixels (origin
// bottom-left), back to front. The UI builds it; the renderer (or a test)
// consumes it, so widget behaviour never depends on drawing.
struct UiQuad {
    Vec2 min{0, 0};  // bottom-left corner, pixels
    Vec2 max{0, 0};  // top-right corner, pixels
    Color color;
    std::string sprite;   // procedural sprite name; empty = plain colour
    Vec2 uvMin{0, 0};     // part of the sprite to show (fill amounts)
    Vec2 uvMax{1, 1};
    // Screen pixels per texel of a nine-sliced sprite's border: its corners
    // keep one size whatever the quad's size (at most half its shorter side).
    float borderScale = 1.0f;
};

enum class TextAlign { Left, Center, Right };
// The names scene files give the values (see Reflect.h).
void Bind(ReflectEnum<TextAlign>& type);

struct UiText {
    std::string text;
    Vec2 min{0, 0};  // the label's rectangle, pixels
    Vec2 max{0, 0};
    float fontSize = 32.0f;  // pixels
    Color color;
    TextAlign align = TextAlign::Center;
};

struct UiDrawItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    UiQuad quad;
    UiText text;
};

struct UiDrawList {
    std::vector<UiDrawItem> items;
    void Clear() { items.clear(); }
};

}  // namespace droplet
