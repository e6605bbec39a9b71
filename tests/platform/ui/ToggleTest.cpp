/*
 * Clicks a Toggle or sets it from code, then compares its state, the checkmark's visibility, the
 * background's tint and its two kinds of notification: a C++ listener that receives the new state,
 * and a scene binding that calls the probe with a fixed argument. SetUp wires both, so a test
 * tells a notified change from a silent one by whether heard and probe->calls grew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Binding.h"
#include "platform/ui/Toggle.h"
#include "UiFixture.h"
#include "UiProbe.h"

namespace droplet {
namespace {

// Four distinct colours, so comparing the tint tells which state is showing.
const Color NORMAL{1, 1, 1, 1};
const Color HIGHLIGHTED{0.9f, 0.9f, 0.2f, 1};
const Color PRESSED{0.5f, 0.1f, 0.1f, 1};
const Color DISABLED{0.3f, 0.3f, 0.3f, 0.5f};

class ToggleTest : public test::UiFixture {
protected:
    // Registered in the constructor because SetUp, which runs later, already adds a UiProbe.
    ToggleTest() { test::RegisterUiProbe(); }

    void SetUp() override {
        GameObject* canvas = MakeCanvas();
        MakeEventSystem();
        probe = world().CreateGameObject("Probe")->AddComponent<test::UiProbe>();
        background = MakeImage(canvas, "Box", {540, 960}, {120, 120});
        toggle = background->gameObject().AddComponent<Toggle>();
        toggle->colors = {NORMAL, HIGHLIGHTED, PRESSED, DISABLED};
        // The position is measured from the box's bottom-left corner, so {60, 60} is its middle.
        check = MakeImage(&background->gameObject(), "Check", {60, 60}, {80, 80});
        check->raycastTarget = false;
        toggle->graphic = check;
        toggle->onValueChanged.push_back(Binding{probe, "Flag", true});
        toggle->valueChanged.Add([this](bool on) { heard.push_back(on); });
        StepFrames(1);
    }

    test::UiProbe* probe = nullptr;
    Image* background = nullptr;
    Image* check = nullptr;
    Toggle* toggle = nullptr;
    std::vector<bool> heard;
};

TEST_F(ToggleTest, AClickFlipsItAndTellsListenersTheNewValue) {
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled()) << "no checkmark while off";

    Press({540, 960});
    EXPECT_EQ(background->stateTint(), PRESSED);
    EXPECT_FALSE(toggle->isOn) << "it flips on the click, not the press";
    Release({540, 960});
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->enabled());
    // The pointer is still over the box after the release, hence highlighted and not normal.
    EXPECT_EQ(background->stateTint(), HIGHLIGHTED);

    Click({500, 930});
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // Scene bindings keep the argument they were given.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Flag on", "Flag on"}));
}

TEST_F(ToggleTest, OnlyRealChangesNotify) {
    toggle->SetIsOn(false);  // already off
    // Turned on silently here and off by a plain write below, so the SetIsOn(true) at the end is a
    // real change and the first one heard.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(check->enabled());
    toggle->isOn = false;  // a plain write shows by the end of the frame
    StepFrames(1);
    EXPECT_FALSE(check->enabled());
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(probe->calls.empty());

    toggle->SetIsOn(true);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
}

TEST_F(ToggleTest, ANonInteractableToggleStaysPut) {
    toggle->SetInteractable(false);
    EXPECT_EQ(background->stateTint(), DISABLED);
    Click({540, 960});
    EXPECT_FALSE(toggle->isOn);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace droplet
