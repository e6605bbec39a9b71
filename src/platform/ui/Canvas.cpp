/*
 * Decides which canvases of a world count as roots, in what order, over which screen rectangle and
 * at what scale. Enabled canvases sit in a per-world registry, which Sorted filters and orders.
 * Nothing is cached: root status, rectangle and scale follow the current hierarchy, screen and
 * fields on each call.
 */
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
    // Written as a negation so that NaN is reported too. The field keeps its value; Ratios
    // substitutes at each use.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
        Log::Write("Canvas '" + name() + "': the reference resolution must be positive; 1 x 1 is used instead");
}

void Canvas::OnEnable() { ComponentRegistry<Canvas>::Of(world()).Add(*this); }

void Canvas::OnDisable() { ComponentRegistry<Canvas>::Of(world()).Remove(*this); }

bool Canvas::IsRoot() const {
    if (!enabled()) return false;
    // A disabled outer canvas doesn't count, so disabling it can turn a nested one into a root.
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* outer = t->gameObject().GetComponent<Canvas>(); outer && outer->enabled()) return false;
    return true;
}

namespace {

// Screen over reference, per axis, with sizes below one pixel as one.
Vec2 Ratios(Vec2 size, Vec2 referenceSize) {
    float refW = referenceSize.x > 0 ? referenceSize.x : 1.0f;
    float refH = referenceSize.y > 0 ? referenceSize.y : 1.0f;
    return Vec2(std::max(size.x, 1.0f) / refW, std::max(size.y, 1.0f) / refH);
}

}  // namespace

float Canvas::ScaleFor(Vec2 screenSize, Vec2 referenceSize, float match) {
    Vec2 ratio = Ratios(screenSize, referenceSize);
    // A NaN would pass through clamp and spoil the scale, so a non-finite match becomes an even
    // blend.
    float m = std::clamp(std::isfinite(match) ? match : 0.5f, 0.0f, 1.0f);
    float logW = std::log2(ratio.x);
    float logH = std::log2(ratio.y);
    // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at match 0.5 give 1, where a
    // plain average gives 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::ExpandScaleFor(Vec2 safeSize, Vec2 referenceSize) {
    Vec2 ratio = Ratios(safeSize, referenceSize);
    // The smaller ratio keeps the whole reference area inside: ratios 2 and 1 give 1.
    return std::min(ratio.x, ratio.y);
}

float Canvas::scaleFactor() const {
    // Only Expand measures rect(), and so heeds fitSafeArea; the other mode always scales by the
    // full screen.
    if (screenMatchMode == ScreenMatchMode::Expand) return ExpandScaleFor(rect().size(), referenceResolution);
    return ScaleFor(Vec2(Screen::width(), Screen::height()), referenceResolution, matchWidthOrHeight);
}

UiRect Canvas::rect() const {
    if (!fitSafeArea) return {Vec2(0, 0), Vec2(Screen::width(), Screen::height())};
    Vec4 safe = Screen::safeArea();
    // Turns origin plus size into two corners.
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

void Bind(ReflectEnum<Canvas::ScreenMatchMode>& type) {
    DROPLET_VALUE(MatchWidthOrHeight);
    DROPLET_VALUE(Expand);
}

void Canvas::Bind(Reflect<Canvas>& type) {
    DROPLET_FIELD(referenceResolution);
    DROPLET_FIELD(screenMatchMode);
    DROPLET_FIELD(matchWidthOrHeight);
    DROPLET_FIELD(fitSafeArea);
    DROPLET_FIELD(sortOrder);
}

}  // namespace droplet
