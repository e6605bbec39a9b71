/*
 * Lays out the interface by walking the object tree of each canvas and hands every enabled graphic
 * to a callback. Drawing and hit testing share this walk, so the order that puts a graphic on top
 * also decides which one a point hits. Attach makes the drawing half run in a frame stage, while
 * SelectableAt builds on Raycast to find the widget behind a hit.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace droplet {

namespace {

// The state comes by value, so what an object adds to the rectangle, turn, alpha and raycast flag
// reaches its own graphics and its descendants but not its siblings. The canvas object skips the
// RectTransform step because its rectangle is already set from the canvas.
void Visit(const GameObject& o, UiElement state, bool isCanvas,
           const std::function<void(const UiElement&)>& visit) {
    if (!o.activeInHierarchy()) return;
    const auto& components = o.components();
    if (!isCanvas)
        if (const RectTransform* rt = o.GetComponent<RectTransform>()) {
            state.rect = rt->Layout(state.rect, state.scale, state.scale);
            if (rt->turnDegrees() != 0.0f) state.turn = UiTurn::Compose(state.turn, rt->Turn(state.rect));
        }
    // Groups are gathered before the graphics, so a group affects graphics on its own object
    // whatever the component order. Nested alphas multiply: 0.5 inside 0.5 gives 0.25.
    for (const auto& c : components)
        if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled()) {
            state.alpha *= std::isfinite(group->alpha) ? std::clamp(group->alpha, 0.0f, 1.0f) : 1.0f;
            state.raycastable = state.raycastable && group->blocksRaycasts;
        }
    for (const auto& c : components)
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) {
            state.graphic = g;
            visit(state);
        }
    state.graphic = nullptr;
    for (const Transform* child : o.transform().children()) Visit(child->gameObject(), state, false, visit);
}

}  // namespace

void UiSystem::ForEachElement(const World& world, const std::function<void(const UiElement&)>& visit) {
    for (const Canvas* canvas : Canvas::Sorted(world)) {
        UiElement root;
        root.rect = canvas->rect();
        root.scale = Vec2(canvas->scaleFactor());
        Visit(canvas->gameObject(), root, true, visit);
    }
}

void UiSystem::BuildDrawList(const World& world, UiDrawList& out) {
    out.Clear();
    ForEachElement(world, [&out](const UiElement& e) {
        Color c = MultiplyColors(e.graphic->color, e.graphic->stateTint());
        c.a *= e.alpha;
        // The negated test also drops an alpha that is NaN.
        if (!(c.a > 0.0f)) return;
        // Remembers where this element's items begin, so that the turn goes to them alone and not
        // to those of earlier elements.
        const size_t first = out.items.size();
        e.graphic->AppendDrawItems(e.rect, e.scale, c, out);
        for (size_t i = first; i < out.items.size(); ++i) {
            UiDrawItem& item = out.items[i];
            (item.kind == UiDrawItem::Kind::Quad ? item.quad.turn : item.text.turn) = e.turn;
        }
    });
}

void UiSystem::Attach(World& world, std::function<void(const UiDrawList&)> submit) {
    // The lambda owns the list and refills it each frame; it holds the world by reference.
    world.stages.Set(FrameStage::PresentInterface, [&world, list = UiDrawList(), submit = std::move(submit)]() mutable {
        BuildDrawList(world, list);
        if (submit) submit(list);
    });
}

Graphic* UiSystem::Raycast(const World& world, Vec2 point) {
    Graphic* top = nullptr;
    ForEachElement(world, [&](const UiElement& e) {
        // Later hits replace earlier ones, so the last in drawing order wins. Turning the point
        // back lets the test use the unturned rectangle.
        if (e.raycastable && e.graphic->raycastTarget && e.rect.Contains(e.turn.Undo(point))) top = e.graphic;
    });
    return top;
}

Selectable* UiSystem::SelectableAt(const World& world, Vec2 point) {
    Graphic* hit = Raycast(world, point);
    if (!hit) return nullptr;
    for (const Transform* t = &hit->transform(); t; t = t->parent()) {
        // The first enabled Selectable ends the climb even when it is not interactable, so a press
        // does not pass on to a widget further up.
        for (const auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->enabled())
                return s->IsInteractable() ? s : nullptr;
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>(); canvas && canvas->IsRoot()) break;
    }
    return nullptr;
}

}  // namespace droplet
