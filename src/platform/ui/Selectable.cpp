/*
 * Keeps a widget's interaction state and shows it as a tint on its target graphic. Pointer flags
 * arrive through SetPointerState, state() combines them with interactability, and RefreshState
 * applies the matching colour and then calls RefreshVisuals. The last tinted graphic is remembered
 * so that its tint can be taken back.
 */
#include "platform/ui/Selectable.h"

#include <typeinfo>

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace droplet {

void Selectable::OnEnable() { RefreshState(); }

void Selectable::OnDisable() {
    // Cleared so that enabling the widget again does not bring back an old highlight or press.
    hovered = false;
    pressedOver = false;
    if (Graphic* g = tinted.Get()) g->SetStateTint(Color{});
    tinted.Reset();
}

// Polls each frame, because a CanvasGroup above, the colours or the target can change without
// telling this widget.
void Selectable::LateUpdate() { RefreshState(); }

void Selectable::SetInteractable(bool value) {
    interactable = value;
    RefreshState();
}

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Every frame, up every parent: a comparison of types, not a cast.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components()) {
            // An exact type match suffices because CanvasGroup is final, and it makes the
            // static_cast below valid.
            if (typeid(*c) != typeid(CanvasGroup)) continue;
            const auto& group = static_cast<const CanvasGroup&>(*c);
            if (group.enabled() && !group.interactable) return false;
        }
    return true;
}

Selectable::State Selectable::state() const {
    // The order sets the priority: disabled hides any pointer state, and pressed wins over
    // highlighted.
    if (!IsInteractable()) return State::Disabled;
    if (pressedOver) return State::Pressed;
    if (hovered) return State::Highlighted;
    return State::Normal;
}

Graphic* Selectable::target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Selectable::RefreshState() {
    Graphic* g = target();
    // When the target changes, the former graphic gets the default tint back; otherwise it would
    // keep this widget's last state colour.
    if (Graphic* old = tinted.Get(); old && old != g) old->SetStateTint(Color{});
    tinted = g;
    if (g) {
        switch (state()) {
            case State::Normal: g->SetStateTint(colors.normalColor); break;
            case State::Highlighted: g->SetStateTint(colors.highlightedColor); break;
            case State::Pressed: g->SetStateTint(colors.pressedColor); break;
            case State::Disabled: g->SetStateTint(colors.disabledColor); break;
        }
    }
    RefreshVisuals();
}

void Selectable::SetPointerState(bool hover, bool pressed) {
    if (hover == hovered && pressed == pressedOver) return;
    hovered = hover;
    pressedOver = pressed;
    RefreshState();
}

void Selectable::Bind(Reflect<Selectable>& type) {
    DROPLET_FIELD(interactable);
    DROPLET_FIELD(targetGraphic);
    DROPLET_FIELD(colors);
    DROPLET_OP(SetInteractable);
}

}  // namespace droplet
