#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/Registered.h"
#include "platform/scene/Tintable.h"

namespace droplet {

// A text label in the world: lines of text in the object's x-y plane, read
// from the side its forward (+z) points away from (a camera looking along
// +z reads it left to right), centred on the object vertically and aligned
// horizontally about it. Drawn from the TTF atlas, after opaque objects.
// Boldness thickens every stroke by that much on each side (the text drawn
// shifted that far in eight directions); an outline (outlineWidth > 0) is
// the bold text drawn again in outlineColor, shifted outlineWidth further,
// behind it: a sign that reads over any background.
class TextMesh : public Registered<TextMesh>, public Tintable {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<TextMesh>& type);

    std::string text;
    float characterSize = 1.0f;  // height of one line, world units (before scale)
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0.0f;  // world units (before scale); 0: no outline
    float boldness = 0.0f;      // world units (before scale); 0: the font's own weight

    Color GetTint() const override { return color; }
    void SetTint(const Color& c) override { color = c; }
};

}  // namespace droplet
