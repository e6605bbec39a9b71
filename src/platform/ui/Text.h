#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace droplet {

// A label: one run of text drawn by the renderer inside the object's
// rectangle, aligned horizontally and centred vertically. fontSize is in
// reference pixels (scaled with the canvas).
class Text : public Graphic {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Text>& type);

    std::string text;
    float fontSize = 32.0f;
    TextAlign alignment = TextAlign::Center;

    // For bindings and scripts.
    void SetText(const std::string& value) { text = value; }

    // Nothing for an empty text.
    void AppendDrawItems(const UiRect& rect, Vec2 scale, const Color& finalColor, UiDrawList& out) const override;
};

}  // namespace droplet
