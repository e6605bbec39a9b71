#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/ui/ColorBlock.h"

namespace droplet {

class Graphic;
class EventSystem;

// Something the player can press: the base of Button, Toggle and Slider,
// and usable on its own. The event system hands it the pointer (press,
// drag, release, click); it shows its state by tinting its target graphic
// with the matching colour of its colour set, at once when the state
// changes and again every LateUpdate (so changes made in code, such as
// interactable, show the same frame).
class Selectable : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Selectable>& type);

    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // empty: the Graphic on this object, if any
    ColorBlock colors;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void SetInteractable(bool value);
    // interactable, enabled on an active object, and no enclosing enabled
    // CanvasGroup turns interaction off.
    bool IsInteractable() const;
    // Disabled when not interactable; else Pressed while a press that began
    // on it is over it; else Highlighted while a mouse hovers over it.
    State state() const;
    // The graphic the colours go to: targetGraphic, else this object's.
    Graphic* target() const;
    // Applies the colour of the current state to the target graphic.
    void RefreshState();

protected:
    friend class EventSystem;
    // Pointer callbacks, positions in screen pixels. Down comes only while
    // interactable; Drag every frame the press lasts after the down frame;
    // Up ends every press; Click follows Up when the release is over the
    // element that took the press and it is still interactable.
    virtual void OnPointerDown(Vec2 position) { (void)position; }
    virtual void OnDrag(Vec2 position) { (void)position; }
    virtual void OnPointerUp() {}
    virtual void OnPointerClick() {}

    // Set by the event system: the pointer hovers over it; a press that
    // began on it is held over it.
    void SetPointerState(bool hovered, bool pressedOver);

    // Widgets refresh their own visuals (fill, checkmark) here; called from
    // LateUpdate and after every state change.
    virtual void RefreshVisuals() {}

private:
    Ref<Graphic> tinted;  // the graphic last tinted, reset when it changes
    bool hovered = false;
    bool pressedOver = false;
};

}  // namespace droplet
