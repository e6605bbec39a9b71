#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

class Selectable;

// The primary pointer in one frame.
struct PointerSample {
    Vec2 position{0, 0};    // pixels, origin bottom-left
    bool down = false;      // pressed this frame
    bool up = false;        // released this frame (after the press, if both)
    bool canceled = false;  // with up: the press ends without a click (a lost touch)
    bool hovers = true;     // a mouse, which highlights what it is over; touches do not
};

// Hands the primary pointer to the interface, once per frame in its
// Update: a press goes to the widget under it (the topmost raycast target
// decides, see UiSystem::SelectableAt), a release over the same widget is
// a click, a mouse highlights what it hovers over, and a held press drags
// (sliders). It only reads input: the game still sees every mouse button
// and touch.
//
// The primary pointer is the first touch while any finger is down (the
// finger that pressed is followed until it lifts), else the mouse with
// button 0. One event system serves a whole world; a second enabled one
// stays idle and says so in the log.
class EventSystem : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // One frame's pointer handling; Update calls it with ReadInput().
    void ProcessPointer(const PointerSample& pointer);
    // This frame's primary pointer as Input reports it.
    PointerSample ReadInput();

    // The event system that serves a world (the first enabled one), or null.
    static EventSystem* Current(const World& world);

    Selectable* pressed() const { return pressTarget.Get(); }
    Selectable* hovered() const { return hoverTarget.Get(); }

private:
    void ShowState(Selectable* s, Selectable* hit);

    Ref<Selectable> pressTarget;
    Ref<Selectable> hoverTarget;
    int fingerId = -1;  // the finger that holds the press, -1 for none
};

}  // namespace droplet
