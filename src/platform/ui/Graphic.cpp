/*
 * Multiplies colours channel by channel without clamping, and registers a graphic's own colour and
 * raycast flag with reflection.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/Reflect.h"

namespace droplet {

Color MultiplyColors(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Graphic::Bind(Reflect<Graphic>& type) {
    DROPLET_FIELD(color);
    DROPLET_FIELD(raycastTarget);
}

}  // namespace droplet
