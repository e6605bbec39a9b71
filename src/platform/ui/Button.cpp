#include "platform/ui/Button.h"

namespace droplet {

void Button::Click() {
    if (!IsInteractable()) return;
    // A binding may change the list (or load a scene): call a copy.
    std::vector<Binding> calls = onClick;
    for (const Binding& b : calls) b.Invoke();
    clicked.Invoke();
}

}  // namespace droplet
