/*
 * Turns each frame's touch or mouse input into presses, drags, clicks and highlights on widgets.
 * Update runs only for the world's first registered system: ReadInput condenses the input into one
 * sample, and ProcessPointer finds the widget under it and calls its handlers. The press and hover
 * targets are held as Refs between frames, since a handler may destroy a widget. On release the
 * order is drag, pointer up, visual state, then click.
 */
#include "platform/ui/EventSystem.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace droplet {

EventSystem* EventSystem::Current(const World& world) { return ComponentRegistry<EventSystem>::Of(world).First(); }

void EventSystem::OnEnable() {
    // Looked up before Add: afterwards a lone system would find itself and log that it is idle.
    if (EventSystem* other = Current(world()))
        Log::Write("EventSystem '" + name() + "': '" + other->name() +
                   "' already serves this world; this one stays idle");
    ComponentRegistry<EventSystem>::Of(world()).Add(*this);
}

void EventSystem::OnDisable() {
    ComponentRegistry<EventSystem>::Of(world()).Remove(*this);
    Selectable* held = pressTarget.Get();
    Selectable* over = hoverTarget.Get();
    // Both targets are cleared before the callbacks below, so a handler that asks for pressed() or
    // hovered() already gets null.
    pressTarget.Reset();
    hoverTarget.Reset();
    fingerId = -1;
    if (held) {
        held->OnPointerUp();
        held->SetPointerState(false, false);
    }
    if (over) over->SetPointerState(false, false);
}

void EventSystem::Update() {
    if (Current(world()) != this) return;
    ProcessPointer(ReadInput());
}

PointerSample EventSystem::ReadInput() {
    PointerSample p;
    int count = Input::touchCount();
    if (count > 0) {
        Touch touch = Input::GetTouch(0);
        // The followed finger can change index as others lift: with ids 4 and 7 down and fingerId
        // 7, this picks index 1 rather than 0.
        if (fingerId >= 0)
            for (int i = 0; i < count; ++i)
                if (Touch t = Input::GetTouch(i); t.fingerId == fingerId) {
                    touch = t;
                    break;
                }
        p.position = touch.position;
        p.hovers = false;
        p.down = touch.phase == TouchPhase::Began;
        p.up = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        p.canceled = touch.phase == TouchPhase::Canceled;
        fingerId = p.up ? -1 : touch.fingerId;
        return p;
    }
    if (fingerId >= 0) {
        // The finger vanished without an end phase: end its press quietly.
        fingerId = -1;
        p.up = true;
        p.canceled = true;
        p.hovers = false;
        return p;
    }
    p.position = Input::mousePosition();
    p.hovers = Input::mousePresent();
    p.down = Input::GetMouseButtonDown(0);
    p.up = Input::GetMouseButtonUp(0);
    return p;
}

void EventSystem::ProcessPointer(const PointerSample& pointer) {
    World::Lock lock(world());
    // Only a press, a release, a hovering mouse or a held press needs to
    // know what is under the pointer.
    const bool looks = pointer.down || pointer.up || pointer.hovers || pressTarget.Get();
    Selectable* hit = looks ? UiSystem::SelectableAt(world(), pointer.position) : nullptr;
    Ref<Selectable> hitRef = hit;

    if (pointer.down) {
        if (Selectable* old = pressTarget.Get()) {
            // A new press before the old one ended (a lost release).
            old->OnPointerUp();
            old->SetPointerState(false, false);
        }
        pressTarget = hit;
        if (hit) hit->OnPointerDown(pointer.position);
    } else if (Selectable* held = pressTarget.Get(); held && !pointer.up) {
        if (held->IsInteractable()) held->OnDrag(pointer.position);
    }

    Ref<Selectable> oldHover = hoverTarget;
    hoverTarget = pointer.hovers ? hit : nullptr;

    // Handled after the press, so a press and release in one frame still click: pressTarget was
    // set to hit just above.
    if (pointer.up) {
        Selectable* held = pressTarget.Get();
        // Cleared before ShowState, so the widget has left its pressed look by the time its click
        // handler runs.
        pressTarget.Reset();
        if (held) {
            if (!pointer.down && held->IsInteractable()) held->OnDrag(pointer.position);
            held->OnPointerUp();
            ShowState(held, hit);
            if (!pointer.canceled && held == hit && held->IsInteractable()) held->OnPointerClick();
        }
    }

    // Click handlers may have destroyed any of these: read them again.
    hit = hitRef.Get();
    if (Selectable* s = oldHover.Get(); s && s != hoverTarget.Get()) ShowState(s, hit);
    if (Selectable* s = hoverTarget.Get()) ShowState(s, hit);
    if (Selectable* s = pressTarget.Get()) ShowState(s, hit);
}

// Pressed needs the pointer over the held widget: sliding off a button lifts its pressed look, and
// sliding back restores it while the press lasts.
void EventSystem::ShowState(Selectable* s, Selectable* hit) {
    bool hover = s == hoverTarget.Get();
    bool pressedOver = s == pressTarget.Get() && s == hit;
    s->SetPointerState(hover, pressedOver);
}

}  // namespace droplet
