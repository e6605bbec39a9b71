#pragma once
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Tintable.h"
#include "platform/ui/UiRect.h"

namespace droplet {

// Component-wise product of two colours.
Color MultiplyColors(const Color& a, const Color& b);

// Something an interface object draws (a label, an image). It fills its
// object's rectangle. The colour drawn is color times the tint of the
// Selectable that targets it (button states) with the alpha of enclosing
// CanvasGroups multiplied in. A raycast target is what the event system
// hits under the pointer; the topmost one blocks everything below it,
// whether or not it belongs to something clickable.
class Graphic : public Component, public Tintable {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Graphic>& type);

    Color color;
    bool raycastTarget = true;

    // Animators and scripts set the designer colour.
    Color GetTint() const override { return color; }
    void SetTint(const Color& c) override { color = c; }

    // The colour of the current state of a Selectable aimed at this graphic
    // (white when none). Set by Selectable only.
    const Color& stateTint() const { return selectableTint; }
    void SetStateTint(const Color& c) { selectableTint = c; }

    // Appends this graphic's draw items for its rectangle (pixels), where a
    // reference pixel is scale screen pixels, in the final colour.
    virtual void AppendDrawItems(const UiRect& rect, Vec2 scale, const Color& finalColor, UiDrawList& out) const = 0;

private:
    Color selectableTint;
};

}  // namespace droplet
