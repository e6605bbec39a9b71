/*
 * Computes where an interface object lies on the screen. LayoutFromCanvas climbs to the nearest
 * root canvas, then applies Layout from the outermost object down, each step taking the rectangle
 * and scale left by the one before. Nothing is cached, so each query walks the parents again and
 * reflects the current transforms. Turns are computed apart and don't alter these rectangles.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/ui/Canvas.h"

namespace droplet {

UiRect RectTransform::Layout(const UiRect& parentRect, Vec2 parentScale, Vec2& childScale) const {
    const Transform& t = transform();
    // The absolute value keeps a negative scale from swapping the rectangle's edges.
    Vec2 ownScale(std::fabs(t.localScale().x), std::fabs(t.localScale().y));
    Vec2 offset = anchoredPosition + Vec2(t.localPosition().x, t.localPosition().y);

    Vec2 parentSize = parentRect.size();
    Vec2 boxMin = parentRect.min + anchorMin * parentSize;
    Vec2 boxMax = parentRect.min + anchorMax * parentSize;
    Vec2 size = glm::max(boxMax - boxMin + sizeDelta * parentScale, Vec2(0.0f)) * ownScale;
    // With a parent from 0 to 1000, default anchors, pivot and sizeDelta, scale 2 and
    // anchoredPosition 20, the pivot lands at 500 + 40 = 540 and the size is 200, so the rectangle
    // runs from 440 to 640.
    Vec2 pivotPoint = boxMin + (boxMax - boxMin) * pivot + offset * parentScale;

    childScale = parentScale * ownScale;
    return {pivotPoint - size * pivot, pivotPoint + size * (Vec2(1.0f) - pivot)};
}

float RectTransform::turnDegrees() const {
    const Vec3 x = transform().localRotation() * Vec3(1, 0, 0);
    if (x.x == 0.0f && x.y == 0.0f) return 0.0f;  // x turned onto z: no turn in the plane
    return glm::degrees(std::atan2(x.y, x.x));
}

UiTurn RectTransform::Turn(const UiRect& rect) const {
    const float degrees = turnDegrees();
    if (degrees == 0.0f) return UiTurn{};
    return UiTurn::About(rect.min + rect.size() * pivot, degrees);
}

void RectTransform::LayoutFromCanvas(UiRect& rect, Vec2& scale) const {
    // Objects from this one up to (not including) the nearest canvas.
    std::vector<const GameObject*> chain;
    const Canvas* canvas = nullptr;
    for (const Transform* tf = &transform(); tf; tf = tf->parent()) {
        const GameObject& o = tf->gameObject();
        const Canvas* c = o.GetComponent<Canvas>();
        // A canvas that is not a root is passed by and laid out like an ordinary object.
        if (c && c->IsRoot()) {
            canvas = c;
            break;
        }
        chain.push_back(&o);
    }
    if (canvas) {
        rect = canvas->rect();
        scale = Vec2(canvas->scaleFactor());
    } else {
        rect = {Vec2(0, 0), Vec2(Screen::width(), Screen::height())};
        scale = Vec2(1.0f);
    }
    // The chain was gathered child first, hence the reverse walk. Passing scale as both input and
    // output works because Layout takes the parent's scale by value. Objects without a
    // RectTransform leave both values as they are.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const RectTransform* rt = (*it)->GetComponent<RectTransform>()) rect = rt->Layout(rect, scale, scale);
}

UiRect RectTransform::screenRect() const {
    UiRect rect;
    Vec2 scale;
    LayoutFromCanvas(rect, scale);
    return rect;
}

Vec2 RectTransform::screenScale() const {
    UiRect rect;
    Vec2 scale;
    LayoutFromCanvas(rect, scale);
    return scale;
}

void RectTransform::Bind(Reflect<RectTransform>& type) {
    DROPLET_FIELD(anchorMin);
    DROPLET_FIELD(anchorMax);
    DROPLET_FIELD(pivot);
    DROPLET_FIELD(anchoredPosition);
    DROPLET_FIELD(sizeDelta);
}

}  // namespace droplet
