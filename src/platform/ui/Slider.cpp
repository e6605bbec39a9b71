/*
 * Keeps a value inside its range, stretches the fill to match it and turns pointer positions into
 * new values. Presses and drags go through DragTo to SetValue, which leaves the clamping and
 * drawing to SetValueWithoutNotify and then tells the listeners.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/RectTransform.h"

namespace droplet {

void Slider::Awake() {
    if (!(maxValue > minValue))
        Log::Write("Slider '" + name() + "': maxValue must be above minValue; the value stays at minValue");
}

float Slider::Clamped(float v) const {
    // Written as a negated comparison so that a NaN bound also counts as an empty range. A NaN or
    // infinite v falls back to minValue as well.
    if (!(maxValue > minValue) || !std::isfinite(v)) return minValue;
    return std::clamp(v, minValue, maxValue);
}

float Slider::normalizedValue() const {
    if (!(maxValue > minValue)) return 0.0f;
    return (Clamped(value) - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float newValue) {
    float before = value;
    SetValueWithoutNotify(newValue);
    // Compared after clamping: with a range of 0..1 and value at 1, SetValue(5) leaves 1 and
    // notifies no one.
    if (value != before) valueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = Clamped(newValue);
    RefreshVisuals();
}

void Slider::RefreshVisuals() {
    value = Clamped(value);
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = normalizedValue();
    }
}

void Slider::DragTo(Vec2 position) {
    UiRect track;
    const RectTransform* fill = fillRect.Get();
    const Transform* fillParent = fill ? fill->transform().parent() : nullptr;
    if (const RectTransform* area = fillParent ? fillParent->gameObject().GetComponent<RectTransform>() : nullptr)
        track = area->screenRect();
    else if (const RectTransform* own = gameObject().GetComponent<RectTransform>())
        track = own->screenRect();
    else
        return;
    if (!(track.width() > 0)) return;
    // On a track from x 100 to 300 a pointer at 150 gives 0.25, which is 2.5 in a range of 0..10.
    // Beyond either end t stays at 0 or 1.
    float t = std::clamp((position.x - track.min.x) / track.width(), 0.0f, 1.0f);
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::Bind(Reflect<Slider>& type) {
    type.Base<Selectable>();
    DROPLET_FIELD(minValue);
    DROPLET_FIELD(maxValue);
    DROPLET_FIELD(value);
    DROPLET_FIELD(fillRect);
    DROPLET_OP(SetValue);
}

}  // namespace droplet
