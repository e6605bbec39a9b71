/*
 * Registers the four state colours with reflection as plain fields, with no operations beside
 * them.
 */
#include "platform/ui/ColorBlock.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void ColorBlock::Bind(Reflect<ColorBlock>& type) {
    DROPLET_FIELD(normalColor);
    DROPLET_FIELD(highlightedColor);
    DROPLET_FIELD(pressedColor);
    DROPLET_FIELD(disabledColor);
}

}  // namespace droplet
