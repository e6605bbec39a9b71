#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace droplet {

template <class E>
class ReflectEnum;

// A rigid turn of the screen plane: a point p goes to matrix * p + offset.
// What a rectangle turned about z gives everything it draws (its pivot
// stays put); identity for the unturned rest. Positive degrees turn
// counter-clockwise, as a Transform turned about z (x towards y, y up).
struct UiTurn {
    glm::mat2 matrix{1.0f};
    Vec2 offset{0, 0};

    // A turn by degrees about pivot (pixels).
    static UiTurn About(Vec2 pivot, float degrees);
    // inner first, then outer.
    static UiTurn Compose(const UiTurn& outer, const UiTurn& inner);

    Vec2 Apply(Vec2 p) const { return matrix * p + offset; }
    // The point that Apply takes to p.
    Vec2 Undo(Vec2 p) const { return glm::transpose(matrix) * (p - offset); }
    bool IsIdentity() const { return matrix == glm::mat2(1.0f) && offset == Vec2(0, 0); }
};

// What the interface wants drawn this frame, in screen pixels (origin
// bottom-left), back to front. The UI builds it; the renderer (or a test)
// consumes it, so widget behaviour never depends on drawing. Corners and
// glyphs are placed unturned, then turned by the item's turn.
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
    UiTurn turn;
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
    UiTurn turn;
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
