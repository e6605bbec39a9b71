#pragma once
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace droplet {

// An on/off switch. A click flips isOn. Whenever isOn changes through
// SetIsOn or a click, the bindings of onValueChanged run (each with its own
// argument from the scene), then the listeners of valueChanged get the new
// value. The checkmark graphic is enabled exactly while isOn (writes to isOn
// in code show by the next LateUpdate; they notify no one).
class Toggle : public Selectable {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Toggle>& type);

    bool isOn = false;
    Ref<Graphic> graphic;  // the checkmark
    std::vector<Binding> onValueChanged;
    UiEvent<bool> valueChanged;

    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

protected:
    void OnPointerClick() override { SetIsOn(!isOn); }
    void RefreshVisuals() override;
};

}  // namespace droplet
