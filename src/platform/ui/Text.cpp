/*
 * Turns a label's text, rectangle, colour and alignment into one draw item for the renderer.
 */
#include "platform/ui/Text.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void Text::AppendDrawItems(const UiRect& rect, Vec2 scale, const Color& finalColor, UiDrawList& out) const {
    if (text.empty()) return;
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.text.text = text;
    item.text.min = rect.min;
    item.text.max = rect.max;
    // The vertical scale alone sizes the font: 32 at a scale of 1.5 gives 48.
    item.text.fontSize = fontSize * scale.y;
    item.text.color = finalColor;
    item.text.align = alignment;
    // The turn is not set here; UiSystem::BuildDrawList fills it in afterwards.
    out.items.push_back(std::move(item));
}

void Text::Bind(Reflect<Text>& type) {
    type.Base<Graphic>();
    DROPLET_FIELD(text);
    DROPLET_FIELD(fontSize);
    DROPLET_FIELD(alignment);
    DROPLET_OP(SetText);
}

}  // namespace droplet
