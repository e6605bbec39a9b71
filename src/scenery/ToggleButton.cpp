/*
 * Runs the base toggle's click handling first, so the image colour is chosen from the updated
 * isOn.
 */
#include "scenery/ToggleButton.h"

#include "platform/scene/Reflect.h"
#include "platform/ui/Graphic.h"

namespace droplet {

void ToggleButton::OnPointerClick() {
    Toggle::OnPointerClick();
    if (Graphic* image = target()) image->color = isOn ? colors.pressedColor : colors.normalColor;
}

void ToggleButton::Bind(Reflect<ToggleButton>& type) { type.Base<Toggle>(); }

}  // namespace droplet
