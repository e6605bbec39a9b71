#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Binding.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"
#include "UiFixture.h"
#include "UiProbe.h"

namespace droplet {
namespace {

using State = Selectable::State;

// Counts raw mouse presses and releases the way game code reads them.
class RawMouseProbe : public Component {
public:
    int downs = 0;
    int ups = 0;
    void Update() override {
        downs += Input::GetMouseButtonDown(0) ? 1 : 0;
        ups += Input::GetMouseButtonUp(0) ? 1 : 0;
    }
};

const Color NORMAL{1, 1, 1, 1};
const Color HIGHLIGHTED{0.9f, 0.9f, 0.2f, 1};
const Color PRESSED{0.5f, 0.1f, 0.1f, 1};
const Color DISABLED{0.3f, 0.3f, 0.3f, 0.5f};

class EventSystemTest : public test::UiFixture {
protected:
    EventSystemTest() { test::RegisterUiProbe(); }

    void SetUp() override {
        canvas = MakeCanvas();
        events = MakeEventSystem();
        probe = world().CreateGameObject("Probe")->AddComponent<test::UiProbe>();
    }

    // A button at centre that pokes the probe and counts its code listener.
    Button* Counted(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size = {200, 100}) {
        Button* b = MakeButton(parent, name, centre, size);
        b->onClick.push_back(Binding{probe, "Poke", nullptr});
        b->colors = {NORMAL, HIGHLIGHTED, PRESSED, DISABLED};
        b->clicked.Add([this, name] { clicks.push_back(name); });
        return b;
    }
    // The colour the interface draws a graphic with now.
    Color Drawn(const Graphic* g) {
        Color out{-1, -1, -1, -1};
        UiSystem::ForEachElement(world(), [&](const UiElement& e) {
            if (e.graphic != g) return;
            out = MultiplyColors(g->color, g->stateTint());
            out.a *= e.alpha;
        });
        return out;
    }

    GameObject* canvas = nullptr;
    EventSystem* events = nullptr;
    test::UiProbe* probe = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, PressAndReleaseOverAButtonClickItOnce) {
    Button* button = Counted(canvas, "Play", {540, 960});
    StepFrames(1);

    Press({560, 970});
    EXPECT_TRUE(clicks.empty()) << "a press alone is not a click";
    EXPECT_EQ(events->pressed(), button);
    Release({560, 970});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play"}));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Poke"}));

    StepFrames(5);
    Hover({560, 970});
    EXPECT_EQ(clicks.size(), 1u) << "one click per release";
    EXPECT_EQ(events->pressed(), nullptr);
}

TEST_F(EventSystemTest, AClickNeedsPressAndReleaseOnTheSameButton) {
    Counted(canvas, "A", {300, 960});
    Counted(canvas, "B", {800, 960});
    StepFrames(1);

    Press({300, 960});
    Release({540, 1500});  // released off every button
    Press({300, 960});
    Release({800, 960});   // released over another button
    Press({540, 1500});
    Release({800, 960});   // pressed off, released over
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(probe->calls.empty());

    // Sliding off and back on before the release still clicks.
    Press({300, 960});
    Hover({540, 1500});
    Hover({310, 950});
    Release({310, 950});
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(EventSystemTest, AButtonThatIsNotInteractableIgnoresThePointerAndLooksDisabled) {
    Button* button = Counted(canvas, "Locked", {540, 960});
    button->interactable = false;
    StepFrames(1);
    EXPECT_EQ(button->state(), State::Disabled);
    EXPECT_EQ(Drawn(button->target()), DISABLED);

    Press({540, 960});
    EXPECT_EQ(events->pressed(), nullptr);
    EXPECT_EQ(Drawn(button->target()), DISABLED) << "no pressed colour either";
    Release({540, 960});
    button->Click();  // the operation obeys the flag too
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(probe->calls.empty());

    // Turned on in code: it reacts from the next frame (the mouse is still
    // over it, so highlighted) and clicks work.
    button->interactable = true;
    StepFrames(1);
    EXPECT_EQ(Drawn(button->target()), HIGHLIGHTED);
    Click({540, 960});
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(EventSystemTest, ThePressGoesToTheTopmostElement) {
    // Later siblings draw over earlier ones, children over their parent.
    Counted(canvas, "Under", {540, 960}, {400, 400});
    Button* over = Counted(canvas, "Over", {600, 960}, {400, 400});
    Counted(&over->gameObject(), "Inner", {200, 200}, {100, 100});  // centred in Over
    StepFrames(1);

    Click({380, 960});  // only Under is here
    Click({700, 1100});  // both: Over is drawn later
    Click({600, 960});  // Inner, over Over
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over", "Inner"}));

    // Reordering changes who is on top.
    clicks.clear();
    canvas->transform().GetChild(0)->SetAsLastSibling();
    StepFrames(1);
    Click({700, 1100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
}

TEST_F(EventSystemTest, AGraphicAboveAButtonShieldsItUnlessItIsNoRaycastTarget) {
    Counted(canvas, "Button", {540, 960});
    Image* cover = MakeImage(canvas, "Cover", {540, 960}, {1080, 1920});
    // A label on the button, without a Selectable of its own, passes the
    // press to the button it sits on.
    Button* other = Counted(canvas, "Labelled", {540, 300});
    MakeImage(&other->gameObject(), "LabelImage", {100, 50}, {150, 60});
    StepFrames(1);

    Click({540, 960});
    EXPECT_TRUE(clicks.empty());
    cover->raycastTarget = false;
    Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Button"}));
    Click({540, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Button", "Labelled"}));
}

TEST_F(EventSystemTest, ACanvasGroupGovernsItsSubtree) {
    Counted(canvas, "Below", {540, 960});
    RectTransform* panel = MakeRect(canvas, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    Button* inside = Counted(&panel->gameObject(), "Inside", {540, 960});
    StepFrames(1);

    group->interactable = false;
    StepFrames(1);
    EXPECT_EQ(inside->state(), State::Disabled);
    EXPECT_EQ(Drawn(inside->target()), DISABLED);
    Click({540, 960});
    EXPECT_TRUE(clicks.empty()) << "the inside button still covers the one below";

    // Hidden and not blocking: the pointer reaches what lies below.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));

    // Alpha alone does not stop clicks; a disabled group has no effect.
    clicks.clear();
    group->blocksRaycasts = true;
    group->interactable = true;
    Click({540, 960});
    group->interactable = false;
    group->SetEnabled(false);
    Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Inside", "Inside"}));
    EXPECT_EQ(inside->state(), State::Highlighted) << "the mouse is still over it";
}

TEST_F(EventSystemTest, AMouseHighlightsWhatItHoversAndPressedShowsWhileHeldOver) {
    Button* button = Counted(canvas, "Button", {540, 960});
    StepFrames(1);
    const Graphic* g = button->target();
    EXPECT_EQ(Drawn(g), NORMAL);

    Hover({540, 960});
    EXPECT_EQ(button->state(), State::Highlighted);
    EXPECT_EQ(Drawn(g), HIGHLIGHTED);
    Press({540, 960});
    EXPECT_EQ(Drawn(g), PRESSED);
    Hover({900, 1800});  // held, but off the button
    EXPECT_EQ(Drawn(g), NORMAL);
    Hover({540, 960});
    EXPECT_EQ(Drawn(g), PRESSED);
    Release({540, 960});
    EXPECT_EQ(Drawn(g), HIGHLIGHTED);
    Hover({900, 1800});
    EXPECT_EQ(Drawn(g), NORMAL);
}

TEST_F(EventSystemTest, NothingIsHighlightedUntilAMouseShowsUp) {
    // The pointer of a touch screen or a headless run rests at the origin.
    Button* corner = Counted(canvas, "Corner", {100, 50});
    StepFrames(3);
    EXPECT_EQ(corner->state(), State::Normal);
    Hover({100, 50});
    EXPECT_EQ(corner->state(), State::Highlighted);
}

TEST_F(EventSystemTest, ATouchTapClicksWithoutLeavingAHighlight) {
    Button* button = Counted(canvas, "Button", {540, 960});
    StepFrames(1);

    input.Touch(3, TouchPhase::Began, 540, 960);
    StepFrames(1);
    EXPECT_EQ(button->state(), State::Pressed);
    input.Touch(3, TouchPhase::Moved, 545, 965);
    StepFrames(1);
    input.Touch(3, TouchPhase::Ended, 545, 965);
    StepFrames(1);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(button->state(), State::Normal);

    // A canceled touch is no click.
    input.Touch(4, TouchPhase::Began, 540, 960);
    StepFrames(1);
    input.Touch(4, TouchPhase::Canceled, 540, 960);
    StepFrames(2);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(button->state(), State::Normal);
}

TEST_F(EventSystemTest, TheGameStillSeesEveryRawPress) {
    Counted(canvas, "Button", {540, 960});
    auto* raw = world().CreateGameObject("Game")->AddComponent<RawMouseProbe>();
    StepFrames(1);

    Click({540, 960});  // on the button
    Click({100, 100});  // on nothing
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(raw->downs, 2);
    EXPECT_EQ(raw->ups, 2);
}

TEST_F(EventSystemTest, OneEventSystemServesTheWorld) {
    Counted(canvas, "Button", {540, 960});
    EventSystem* second = MakeEventSystem("Second");
    EXPECT_TRUE(log().Contains("already serves this world"));
    EXPECT_EQ(EventSystem::Current(world()), events);
    StepFrames(1);
    Click({540, 960});
    EXPECT_EQ(clicks.size(), 1u);

    // With the first one gone the second takes over.
    world().Destroy(events);
    StepFrames(1);
    EXPECT_EQ(EventSystem::Current(world()), second);
    Click({540, 960});
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(EventSystemTest, AClickThatDestroysItsButtonEndsCleanly) {
    Button* button = Counted(canvas, "Button", {540, 960});
    Counted(canvas, "Neighbour", {540, 300});
    button->clicked.Add([this, button] { world().DestroyImmediate(&button->gameObject()); });
    StepFrames(1);

    Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Button"}));
    EXPECT_EQ(events->hovered(), nullptr);
    StepFrames(2);
    Click({540, 300});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Button", "Neighbour"}));
}

}  // namespace
}  // namespace droplet
