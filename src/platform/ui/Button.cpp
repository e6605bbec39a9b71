#include "platform/ui/Button.h"

#include "platform/scene/Reflect.h"

namespace droplet {

void Button::Click() {
    if (!IsInteractable()) return;
    // A binding may change the list (or load a scene): call a copy.
    std::vector<Binding> calls = onClick;
    for (const Binding& b : calls) b.Invoke();
    clicked.Invoke();
}

void Button::Bind(Reflect<Button>& type) {
    type.Base<Selectable>();
    DROPLET_FIELD(onClick);
    DROPLET_OP(Click);
}

}  // namespace droplet
