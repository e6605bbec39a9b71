/*
 * Draws an image as a single quad in the final colour it is given, cut down from the right when
 * the type is Filled.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Reflect.h"

namespace droplet {

void Image::AppendDrawItems(const UiRect& rect, Vec2 scale, const Color& finalColor, UiDrawList& out) const {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Quad;
    item.quad.min = rect.min;
    item.quad.max = rect.max;
    item.quad.color = finalColor;
    item.quad.sprite = sprite;
    // A sprite texel is a reference pixel: corners scale with the canvas.
    item.quad.borderScale = std::min(scale.x, scale.y);
    if (type == Type::Filled) {
        // A NaN would pass through clamp, so any non-finite amount counts as 0. With a width of
        // 200, a fill of 0.25 leaves 50 pixels and ends the sprite at u 0.25.
        float fill = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
        item.quad.max.x = rect.min.x + rect.width() * fill;
        item.quad.uvMax.x = fill;
    }
    // Written as a negated test so that NaN edges are dropped too.
    if (!(item.quad.max.x > item.quad.min.x && item.quad.max.y > item.quad.min.y)) return;
    out.items.push_back(std::move(item));
}

void Bind(ReflectEnum<Image::Type>& type) {
    DROPLET_VALUE(Simple);
    DROPLET_VALUE(Filled);
}

void Image::Bind(Reflect<Image>& type) {
    type.Base<Graphic>();
    DROPLET_FIELD(sprite);
    DROPLET_FIELD(type);
    DROPLET_FIELD(fillAmount);
    DROPLET_OP(SetFillAmount);
}

}  // namespace droplet
