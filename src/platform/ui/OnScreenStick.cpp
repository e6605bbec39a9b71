/*
 * Turns a followed press into a tilt within the unit circle, shows it on the knob and feeds it to
 * up to two input axes. Each Update computes the tilt afresh from the stick's current rectangle,
 * so a resized screen needs no extra handling. Without a held press the tilt is zero, which
 * recentres the knob and the axes.
 */
#include "platform/ui/OnScreenStick.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

namespace {

// The input system's stick axis behind an axis name, or -1.
int StickAxis(const std::string& name) {
    if (name == "Horizontal") return 0;
    if (name == "Vertical") return 1;
    return -1;
}

}  // namespace

void OnScreenStick::Awake() {
    const bool feeds = StickAxis(horizontalAxis) >= 0 || StickAxis(verticalAxis) >= 0;
    // An empty name is a deliberate "none", so only non-empty names that match no axis count as
    // unknown.
    const bool unknown = (!horizontalAxis.empty() && StickAxis(horizontalAxis) < 0) ||
                         (!verticalAxis.empty() && StickAxis(verticalAxis) < 0);
    if (!gameObject().GetComponent<RectTransform>())
        Log::Write("OnScreenStick '" + name() + "': needs a RectTransform on its object; it stays idle");
    else if (!feeds || unknown)
        Log::Write("OnScreenStick '" + name() + "': horizontalAxis '" + horizontalAxis + "' and verticalAxis '" +
                   verticalAxis + "' can only be Horizontal, Vertical or empty; " +
                   (feeds ? "the others feed nothing" : "it feeds no axis"));
}

void OnScreenStick::OnDisable() {
    press.Release();
    Show(Vec2(0.0f), 0.0f);
    // Sends a zero only to an axis last given something else, so disabling a resting stick feeds
    // no events.
    Feed(Vec2(0.0f));
}

void OnScreenStick::Update() {
    const RectTransform* area = gameObject().GetComponent<RectTransform>();
    if (!area) return;
    const bool held = press.Update([this](Vec2 point) {
        const Graphic* hit = UiSystem::Raycast(world(), point);
        return hit && hit->transform().IsChildOf(&transform());
    });
    const UiRect rect = area->screenRect();
    const float radius = 0.5f * std::min(rect.width(), rect.height());
    Vec2 tilt(0.0f);
    // A rectangle without area has radius 0, which would divide by zero; the tilt then stays zero.
    if (held && radius > 0.0f) {
        // With radius 100, a press 60 right and 80 up of the centre gives (0.6, 0.8); one 300 to
        // the right gives (3, 0), cut back to (1, 0).
        tilt = (press.position() - rect.center()) / radius;
        if (glm::length(tilt) > 1.0f) tilt = glm::normalize(tilt);
    }
    // The radius is in screen pixels but the knob's anchoredPosition is in reference pixels: 150
    // pixels at scale 1.5 become 100.
    const float scale = area->screenScale().x;
    Show(tilt, scale > 0.0f ? radius / scale : 0.0f);
    Feed(tilt);
}

void OnScreenStick::Show(Vec2 tilt, float radius) {
    value = tilt;
    if (RectTransform* k = knob.Get()) k->anchoredPosition = tilt * radius;
}

void OnScreenStick::Feed(Vec2 tilt) {
    const int axes[2] = {StickAxis(horizontalAxis), StickAxis(verticalAxis)};
    for (int i = 0; i < 2; ++i) {
        if (axes[i] < 0 || tilt[i] == fed[i]) continue;
        fed[i] = tilt[i];
        InputSystem::Main().Feed(InputEvent::Stick(axes[i], tilt[i]));
    }
}

void OnScreenStick::Bind(Reflect<OnScreenStick>& type) {
    DROPLET_FIELD(horizontalAxis);
    DROPLET_FIELD(verticalAxis);
    DROPLET_FIELD(knob);
    DROPLET_STATE(value);
}

}  // namespace droplet
