#pragma once
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiRect.h"

namespace droplet {

class World;

// The root of a screen-space interface. Its objects (children with
// RectTransforms) are laid out in reference pixels of referenceResolution
// and scaled to the screen: the scale factor blends the width ratio and the
// height ratio in log space,
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), match),
// so match 0 follows the width, 1 the height, and 0.5 (the default) keeps
// the geometric mean. The canvas's rectangle is the screen's safe area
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

    Vec2 referenceResolution{1080, 1920};  // reference pixels
    float matchWidthOrHeight = 0.5f;       // 0 width .. 1 height (clamped)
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

    // The scale rule above; a reference size of zero or less counts as 1.
    static float ScaleFor(Vec2 screenSize, Vec2 referenceSize, float match);

    // The enabled top-level canvases of a world, in drawing order.
    static std::vector<Canvas*> Sorted(const World& world);
};

}  // namespace droplet
