#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace droplet {

template <class E>
class ReflectEnum;

// A coloured rectangle, optionally showing a procedural sprite (by name;
// empty = plain colour). A nine-sliced sprite's border texels are reference
// pixels: its corners have one size on every image of a canvas. A Filled
// image shows the left fillAmount (0..1, clamped) of its rectangle and of
// its sprite (stretched, not sliced): bars and timers.
class Image : public Graphic {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Image>& type);

    enum class Type { Simple, Filled };

    std::string sprite;
    Type type = Type::Simple;
    float fillAmount = 1.0f;

    void SetFillAmount(float amount) { fillAmount = amount; }

    // Nothing when the visible part has no area.
    void AppendDrawItems(const UiRect& rect, Vec2 scale, const Color& finalColor, UiDrawList& out) const override;
};

// The names scene files give the values (see Reflect.h).
void Bind(ReflectEnum<Image::Type>& type);

}  // namespace droplet
