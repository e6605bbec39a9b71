#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"

namespace droplet {

void Canvas::Awake() {
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        Log::Write("Canvas '" + name() + "': the reference resolution must be positive; 1 x 1 is used instead");
}

void Canvas::OnEnable() { ComponentRegistry<Canvas>::Of(world()).Add(*this); }

void Canvas::OnDisable() { ComponentRegistry<Canvas>::Of(world()).Remove(*this); }

bool Canvas::IsRoot() const {
    if (!enabled()) return false;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* outer = t->gameObject().GetComponent<Canvas>(); outer && outer->enabled()) return false;
    return true;
}

float Canvas::ScaleFor(Vec2 screenSize, Vec2 referenceSize, float match) {
    float refW = referenceSize.x > 0 ? referenceSize.x : 1.0f;
    float refH = referenceSize.y > 0 ? referenceSize.y : 1.0f;
    float w = std::max(screenSize.x, 1.0f);
    float h = std::max(screenSize.y, 1.0f);
    float m = std::clamp(std::isfinite(match) ? match : 0.5f, 0.0f, 1.0f);
    float logW = std::log2(w / refW);
    float logH = std::log2(h / refH);
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    return ScaleFor(Vec2(Screen::width(), Screen::height()), referenceResolution, matchWidthOrHeight);
}

UiRect Canvas::rect() const {
    if (!fitSafeArea) return {Vec2(0, 0), Vec2(Screen::width(), Screen::height())};
    Vec4 safe = Screen::safeArea();
    return {Vec2(safe.x, safe.y), Vec2(safe.x + safe.z, safe.y + safe.w)};
}

std::vector<Canvas*> Canvas::Sorted(const World& world) {
    std::vector<Canvas*> out;
    ComponentRegistry<Canvas>::Of(world).ForEach([&out](Canvas& c) {
        if (c.gameObject().activeInHierarchy() && c.IsRoot()) out.push_back(&c);
    });
    // The registry keeps enable order, which breaks ties.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void Canvas::Bind(Reflect<Canvas>& type) {
    DROPLET_FIELD(referenceResolution);
    DROPLET_FIELD(matchWidthOrHeight);
    DROPLET_FIELD(fitSafeArea);
    DROPLET_FIELD(sortOrder);
}

}  // namespace droplet
