/*
 * Turns a followed press on the control into key events. Update asks ScreenPress whether the press
 * lasts, and Hold shows the answer as a tint and feeds the input system.
 */
#include "platform/ui/OnScreenKey.h"

#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

void OnScreenKey::OnDisable() {
    press.Release();
    Hold(false);
}

void OnScreenKey::Update() {
    Hold(press.Update([this](Vec2 point) {
        const Graphic* hit = UiSystem::Raycast(world(), point);
        return hit && hit->transform().IsChildOf(&transform());
    }));
}

void OnScreenKey::Hold(bool down) {
    // The tint is set again on each call, while the key event below goes out only when the state
    // changes.
    if (Graphic* g = gameObject().GetComponent<Graphic>()) g->SetStateTint(down ? pressedTint : Color{});
    if (down == held) return;
    held = down;
    InputSystem::Main().Feed(InputEvent::Key(key, down));
}

void OnScreenKey::Bind(Reflect<OnScreenKey>& type) {
    DROPLET_FIELD(key);
    DROPLET_FIELD(pressedTint);
    DROPLET_STATE(held);
}

}  // namespace droplet
