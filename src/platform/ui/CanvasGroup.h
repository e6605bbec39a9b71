#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Tintable.h"

namespace droplet {

// Governs the object's subtree of an interface: alpha multiplies the alpha
// of every graphic in it (groups inside groups multiply); with interactable
// off its widgets show their disabled colours and ignore the pointer; with
// blocksRaycasts off its graphics are not hit at all, so the pointer
// reaches whatever lies below. A disabled group has no effect. Final, so
// that a component is one exactly when its type is (Selectable's walk).
class CanvasGroup final : public Component, public Tintable {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CanvasGroup>& type);

    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;

    // The tint is white with the group's alpha; setting it keeps only alpha.
    Color GetTint() const override { return {1, 1, 1, alpha}; }
    void SetTint(const Color& c) override { alpha = c.a; }

    void SetAlpha(float value) { alpha = value; }
    void SetInteractable(bool value) { interactable = value; }
};

}  // namespace droplet
