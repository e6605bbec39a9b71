#pragma once
#include <functional>

#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiRect.h"

namespace droplet {

class World;
class Graphic;
class Selectable;

// One graphic as laid out for the current screen.
struct UiElement {
    Graphic* graphic = nullptr;
    UiRect rect;             // pixels, origin bottom-left, before turn
    UiTurn turn;             // the turns of the object and its ancestors
    Vec2 scale{1, 1};        // screen pixels per reference pixel
    float alpha = 1.0f;      // product of the enclosing groups' alphas
    bool raycastable = true; // no enclosing group turns raycasts off
};

// The interface of a world as a whole: layout, drawing order, hit tests.
// Drawing order is back to front: canvases by sort order; inside one, an
// object before its children and children in sibling order, so later
// siblings and children are drawn over earlier ones. Inactive objects and
// disabled graphics take no part.
class UiSystem {
public:
    // Calls visit for every enabled graphic of the world's canvases, in
    // drawing order, laid out for the current screen.
    static void ForEachElement(const World& world, const std::function<void(const UiElement&)>& visit);

    // What the renderer draws for the interface this frame (replaces the
    // list's items). Items whose colour has no alpha left are left out.
    // The present-interface stage calls it, after LateUpdate.
    static void BuildDrawList(const World& world, UiDrawList& out);

    // Makes the world's present-interface stage build the draw list each
    // frame and hand it to submit (a renderer's SubmitUi), ahead of the
    // present-render stage.
    static void Attach(World& world, std::function<void(const UiDrawList&)> submit);

    // The topmost raycast target under a point (pixels), or null. A turned
    // target is hit inside its turned rectangle.
    static Graphic* Raycast(const World& world, Vec2 point);
    // What a press at that point goes to: the nearest enabled Selectable at
    // or above the topmost raycast target, if it is interactable; else null
    // (a graphic above a widget shields it).
    static Selectable* SelectableAt(const World& world, Vec2 point);
};

}  // namespace droplet
