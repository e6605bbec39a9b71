#pragma once
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace droplet {

// A push button. A click (press and release over it while interactable)
// calls the bindings of onClick from the scene, in order, then the
// listeners added in code to clicked.
class Button : public Selectable {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Button>& type);

    std::vector<Binding> onClick;
    UiEvent<> clicked;

    // Clicks as the player would: nothing while not interactable. Also an
    // operation, so scripts and the test driver can press buttons by name.
    void Click();

protected:
    void OnPointerClick() override { Click(); }
};

}  // namespace droplet
