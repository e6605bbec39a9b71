#pragma once
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiRect.h"

namespace droplet {

class Canvas;

// The rectangle of an interface object, relative to the rectangle of its
// parent (the nearest ancestor with a RectTransform, or the canvas). All
// lengths are reference pixels; anchors and pivot are fractions of the
// parent's rectangle and of this one, (0, 0) bottom-left, (1, 1) top-right.
//
//   anchor box   = parent rectangle between anchorMin and anchorMax
//   size         = anchor box size + sizeDelta
//   pivot point  = anchor box point at pivot + anchoredPosition
//   rectangle    = size placed so that its pivot sits on the pivot point
//
// The object's Transform takes part too, so animated moves and pops work:
// its local position (x, y) adds to anchoredPosition and its local scale
// (x, y) scales the rectangle, and everything inside it, about the pivot.
// Its turn about z (read as where its local x axis points in the screen's
// plane) turns the rectangle, and everything inside it, about the pivot,
// for drawing and hit tests alike: children are laid out in the unturned
// rectangle and turn with it. Tilts out of the plane and the z position
// are not drawn. A negative size counts as zero. Sliders take their drag
// along the unturned rectangle.
class RectTransform : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<RectTransform>& type);

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    // Lays this rectangle out inside parentRect (screen pixels), where one
    // reference pixel of the parent is parentScale screen pixels. Writes the
    // scale that this object's children see to childScale.
    UiRect Layout(const UiRect& parentRect, Vec2 parentScale, Vec2& childScale) const;
    // The Transform's local turn about z, degrees (counter-clockwise).
    float turnDegrees() const;
    // The turn this object adds for its laid-out rectangle: turnDegrees
    // about the rectangle's pivot point.
    UiTurn Turn(const UiRect& rect) const;

    // The rectangle on the current screen, in pixels (origin bottom-left),
    // laid out through the chain of RectTransforms up to the nearest canvas,
    // before any turn. Outside any canvas the whole screen is the parent, at
    // scale 1.
    UiRect screenRect() const;
    // Screen pixels per reference pixel at this object (x and y).
    Vec2 screenScale() const;

private:
    void LayoutFromCanvas(UiRect& rect, Vec2& scale) const;
};

}  // namespace droplet
