// The shipped main menu's living backdrop and its audio switches: what the
// menu holds of the scenery, that the planet is read from its baked files
// and not built, and the switches' toggle colours through real clicks.
#include <gtest/gtest.h>

#include <vector>

#include "menu/MainMenuButtons.h"
#include "menu/PlayerProgressManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenery/JellyClickReciveir.h"
#include "scenery/MaterialTillingController.h"
#include "scenery/Planet.h"
#include "scenery/ScrolingTexture.h"
#include "scenery/SkyboxRotation.h"
#include "scenery/ToggleButton.h"
#include "support/HeadlessWorld.h"
#include "support/TestServices.h"

namespace droplet::test {
namespace {

// Runs the shipped menu scene with no-fill ads in a headless world. `menu` points into the scene
// loaded last, so a test that loads the scene again must look it up again before using it.
class MenuBackdropTest : public HeadlessWorld {
protected:
    void SetUp() override {
        InputSystem::Main().Reset();
        // Each clip is 4410 mono samples at 44100 Hz, a tenth of a second of a constant 0.1. They
        // are registered before the scene loads, so the three names already resolve when its
        // objects wake.
        for (const char* sound : {"button", "load", "music"})
            AudioClips::Register(sound, AudioClip::FromFloat(std::vector<float>(4410, 0.1f), 1, 44100));
        services.UseAds(AdFill::NoFill);
        services.MakeServices(world());
        ASSERT_TRUE(LoadScene(0));
        StepFrames(1);
        menu = world().FindObjectOfType<MainMenuButtons>();
        ASSERT_NE(menu, nullptr);
    }
    // The world is reset while the services and clips still exist, so scene objects go before the
    // things they may use.
    void TearDown() override {
        InputSystem::Main().Reset();
        ResetWorld();
        services.Stop();
        AudioClips::Clear();
    }
    // Climbs from the icon's own object to the nearest ToggleButton. It yields null when there is
    // none, so callers check the result before clicking.
    ToggleButton* Switch(const Ref<Image>& icon) { return icon->gameObject().GetComponentInParent<ToggleButton>(); }
    // A real click on a switch (the settings panel open), the pointer then gone.
    void ClickAndLeave(ToggleButton* toggle) {
        // The centre is measured once, before the press. The panel must have stopped moving by
        // then, or the press and release could miss the switch.
        const Vec2 at = toggle->gameObject().GetComponent<RectTransform>()->screenRect().center();
        input.PressMouse(at.x, at.y);
        StepFrames(1);
        input.ReleaseMouse(at.x, at.y);
        StepFrames(1);
        // While the pointer rests on the switch, a hover colour could hide the on or off colour.
        // Moving it to the corner leaves the resting colour for the test to read.
        input.MoveMouse(1, 1);
        StepFrames(2);
    }

    ScriptedInput input;
    MainMenuButtons* menu = nullptr;
    TestServices services;
};

TEST_F(MenuBackdropTest, TheMenuHoldsTheSkyThePlanetTheJellyAndTheMovingTextures) {
    EXPECT_NE(world().FindObjectOfType<SkyboxRotation>(), nullptr);
    EXPECT_NE(world().FindObjectOfType<ScrolingTexture>(), nullptr);
    EXPECT_NE(world().FindObjectOfType<MaterialTillingController>(), nullptr);
    auto* jelly = world().FindObjectOfType<JellyClickReciveir>();
    ASSERT_NE(jelly, nullptr);
    EXPECT_EQ(jelly->gameObject().GetComponent<MeshRenderer>()->sharedMaterial().shader, Shader::Jelly);

    auto* planet = world().FindObjectOfType<Planet>();
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->resolution, 64);
    ASSERT_EQ(planet->meshFilters.size(), 6u);
    for (const Ref<MeshFilter>& filter : planet->meshFilters) {
        ASSERT_TRUE(filter);
        // The filter's own mesh stays null because nothing was generated; what is drawn hangs on
        // the renderer, checked next against 64 * 64 = 4096 vertices a face.
        EXPECT_EQ(filter->sharedMesh(), nullptr) << "the game reads the baked faces, it builds none";
        auto drawn = filter->gameObject().GetComponent<MeshRenderer>()->sharedMesh();
        ASSERT_NE(drawn, nullptr) << filter->mesh;
        EXPECT_EQ(drawn->vertices.size(), 64u * 64u) << filter->mesh;
    }
    // No click is sent in this second and a half, so an impact origin on the material can only
    // come from the jelly itself.
    StepSeconds(1.5f);
    EXPECT_TRUE(jelly->gameObject().GetComponent<MeshRenderer>()->sharedMaterial().HasVector("_ImpactOrigin"))
        << "the mascot wobbles on its own";
    for (const std::string& line : log().Lines())
        EXPECT_EQ(line.find("MeshFilter"), std::string::npos) << line;
}

TEST_F(MenuBackdropTest, ASwitchedOffSwitchKeepsThePressedColourAndItsStateAcrossAMenuStart) {
    menu->SettingsButton();
    // Gives the settings panel time to open before ClickAndLeave measures the switch.
    StepSeconds(0.6f);
    ToggleButton* music = Switch(menu->musicImage);
    ASSERT_NE(music, nullptr);
    ClickAndLeave(music);
    EXPECT_TRUE(PlayerProgressManager::instance->musicDisabled) << "the click reached the menu";
    // On means music disabled: the switch and the stored flag rise and fall together.
    EXPECT_TRUE(music->isOn);
    EXPECT_EQ(menu->musicImage->color, music->colors.pressedColor);

    // Only the scene is loaded anew; the services are kept, so the new switch has to take its
    // state from the stored flag.
    ASSERT_TRUE(LoadScene(0));
    StepFrames(1);
    menu = world().FindObjectOfType<MainMenuButtons>();
    music = Switch(menu->musicImage);
    EXPECT_TRUE(music->isOn) << "the switch starts as the store says";
    menu->SettingsButton();
    StepSeconds(0.6f);
    // A click from the restored on state must lead to off. Had only the colour been restored, this
    // click would turn the switch on instead.
    ClickAndLeave(music);
    EXPECT_FALSE(PlayerProgressManager::instance->musicDisabled);
    EXPECT_FALSE(music->isOn);
    EXPECT_EQ(menu->musicImage->color, music->colors.normalColor);
}

}  // namespace
}  // namespace droplet::test
