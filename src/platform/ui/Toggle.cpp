/*
 * Switches a state on or off and mirrors it on the checkmark; the state and checkmark are updated
 * before anyone is notified, so callbacks see the new state.
 */
#include "platform/ui/Toggle.h"

#include "platform/scene/Reflect.h"
#include "platform/ui/Graphic.h"

namespace droplet {

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    // Iterates over a copy, because a binding that changes onValueChanged would invalidate the
    // loop.
    std::vector<Binding> calls = onValueChanged;
    for (const Binding& b : calls) b.Invoke();
    valueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    RefreshVisuals();
}

void Toggle::RefreshVisuals() {
    if (Graphic* check = graphic.Get(); check && check->enabled() != isOn) check->SetEnabled(isOn);
}

void Toggle::Bind(Reflect<Toggle>& type) {
    type.Base<Selectable>();
    DROPLET_FIELD(isOn);
    DROPLET_FIELD(graphic);
    DROPLET_FIELD(onValueChanged);
    DROPLET_OP(SetIsOn);
}

}  // namespace droplet
