#pragma once
#include <string>

#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {

// A headless world with scripted input and helpers that build interfaces
// in code. The screen is the default 1080 x 1920 (canvas scale 1, so
// reference pixels are screen pixels) unless a test sets another; it is
// put back afterwards.
class UiFixture : public EngineWorld {
protected:
    UiFixture() {
        InputSystem::Main().Reset();
        InputSystem::Main().Attach(world());
    }
    ~UiFixture() override {
        InputSystem::Main().Reset();
        Screen::Set(1080, 1920, 440.0f);
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas") {
        GameObject* o = world().CreateGameObject(name);
        o->AddComponent<Canvas>();
        return o;
    }
    EventSystem* MakeEventSystem(const std::string& name = "EventSystem") {
        return world().CreateGameObject(name)->AddComponent<EventSystem>();
    }
    // An object under parent with a RectTransform.
    RectTransform* MakeRect(GameObject* parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                            Vec2 position, Vec2 size) {
        GameObject* o = world().CreateGameObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    // A white image centred on centre (reference pixels from the parent's
    // bottom-left corner).
    Image* MakeImage(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
        RectTransform* rt = MakeRect(parent, name, Vec2(0, 0), Vec2(0, 0), Vec2(0.5f, 0.5f), centre, size);
        return rt->gameObject().AddComponent<Image>();
    }
    Button* MakeButton(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
        return MakeImage(parent, name, centre, size)->gameObject().AddComponent<Button>();
    }

    // Mouse button 0 goes down at p and shows in the next frame.
    void Press(Vec2 p) {
        input.PressMouse(p.x, p.y);
        StepFrames(1);
    }
    void Release(Vec2 p) {
        input.ReleaseMouse(p.x, p.y);
        StepFrames(1);
    }
    void Hover(Vec2 p) {
        input.MoveMouse(p.x, p.y);
        StepFrames(1);
    }
    void Click(Vec2 p) {
        Press(p);
        Release(p);
    }

    ScriptedInput input;
};

}  // namespace droplet::test
