#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace droplet {

class RectTransform;

// A horizontal bar showing a value between minValue and maxValue. The fill
// (an object with a RectTransform, usually an Image child) is stretched
// from the left edge of its parent to the value's fraction of it: its
// anchorMin.x is set to 0 and its anchorMax.x to normalizedValue(). The
// player can drag it: a press or drag sets the value from the pointer's x
// across the fill's parent rectangle (the slider's own without a fill).
// Values are clamped; a range with maxValue <= minValue reads as minValue.
class Slider : public Selectable {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Slider>& type);

    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    Ref<RectTransform> fillRect;
    UiEvent<float> valueChanged;  // the new value, after a change by SetValue or the player

    void Awake() override;

    // Clamps, moves the fill and, when the value changed, tells listeners.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    // value as a fraction of the range, 0..1.
    float normalizedValue() const;

protected:
    void OnPointerDown(Vec2 position) override { DragTo(position); }
    void OnDrag(Vec2 position) override { DragTo(position); }
    // Clamps value (direct writes included) and moves the fill.
    void RefreshVisuals() override;

private:
    float Clamped(float v) const;
    void DragTo(Vec2 position);
};

}  // namespace droplet
