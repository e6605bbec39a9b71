#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiRect.h"

namespace droplet {

class World;
template <class E>
class ReflectEnum;

// The root of a screen-space interface. Its objects (children with
// RectTransforms) are laid out in reference pixels of referenceResolution
// and scaled to the screen by one of two rules (screenMatchMode):
// - MatchWidthOrHeight blends the width ratio and the height ratio of the
//   screen in log space,
//     scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match),
//   so match 0 follows the width, 1 the height, and 0.5 (the default)
//   keeps the geometric mean.
// - Expand matches the width on screens narrower than the reference and
//   the height on wider ones, in the safe area:
//     scale = min(safeW / refW, safeH / refH),
//   so the reference rectangle always fits and the canvas only ever grows
//   beyond it (taller on tall phones, wider on tablets and in landscape).
//   An interface anchored to the canvas's edges and centre then overlaps
//   nowhere it did not overlap at the reference size.
// The canvas's rectangle is the screen's safe area
// (or the whole screen with fitSafeArea off), so anchored controls stay
// clear of notches and rounded corners; the canvas object's own
// RectTransform, if any, is ignored.
//
// Canvases draw in sortOrder, lower first (equal orders: in the order they
// were enabled). A Canvas inside another canvas's tree is an ordinary
// container of the outer one.
class Canvas : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Canvas>& type);

    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    Vec2 referenceResolution{1080, 1920};  // reference pixels
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;       // 0 width .. 1 height (clamped); MatchWidthOrHeight only
    bool fitSafeArea = true;
    int sortOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per reference pixel for the current screen.
    float scaleFactor() const;
    // The canvas's rectangle on the current screen, pixels.
    UiRect rect() const;

    // Enabled and not inside another enabled canvas's tree: a canvas of its
    // own rather than a container.
    bool IsRoot() const;

    // The scale rules above; a reference size of zero or less counts as 1.
    static float ScaleFor(Vec2 screenSize, Vec2 referenceSize, float match);
    static float ExpandScaleFor(Vec2 safeSize, Vec2 referenceSize);

    // The enabled top-level canvases of a world, in drawing order.
    static std::vector<Canvas*> Sorted(const World& world);
};

// The names scene files give the values (see Reflect.h).
void Bind(ReflectEnum<Canvas::ScreenMatchMode>& type);

}  // namespace droplet
