#pragma once
#include <string>
#include <vector>

#include "menu/LevelsSection.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace droplet {

class Text;
class Animator;
class Image;

// The main menu's controller: the main items with the settings panel (music
// and sound switches) and the share panel (social links), the level browser
// whose named sections sit at 90 degree steps round a wheel that turns a
// page at a time, the exit panel on the back key, and the loading overlay
// while a level loads in the background. At start it locks every level
// button whose level before it has not been won, and shows the audio
// switches of the progress store. Panels come and go through animator bools
// that it sets; the animations are the designer's.
//
// Screens: main items (scene start, HomeButton) -> level browser
// (PlayButton) -> loading (a level button, final); the back key opens the
// exit panel over the main items and goes home from the level browser.
class MainMenuButtons : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<MainMenuButtons>& type);

    // The settings that hold the four social links' addresses (settings.json
    // "links"), in the order of their operations.
    static constexpr const char* STORE_LINK = "storePage";
    static constexpr const char* SOCIAL_LINK = "socialPage";
    static constexpr const char* MICROBLOG_LINK = "microblogPage";
    static constexpr const char* VIDEO_LINK = "videoChannel";
    // The wheel's turn for a page, and its step each frame (degrees).
    static constexpr float PAGE_TURN = 90.0f;
    static constexpr float TURN_STEP = 2.0f;
    // Seconds from Play to the level browser, and from a level button to
    // the start of the level's load.
    static constexpr float SWITCH_DELAY = 0.75f;
    static constexpr float LOAD_DELAY = 0.7f;

    // Designer fields.
    std::vector<LevelsSection> levelsSections;  // in paging order
    Ref<Text> levelsLogoText;                   // the current section's name
    Ref<GameObject> buttonPrefap;               // not used by the menu
    Ref<Animator> LevelHolderAnimator;          // bool "enable": the level browser
    Ref<Animator> mainMenuItemsAnimator;        // bools "enable", "settings", "share"
    Ref<Animator> exitPanelAnimator;            // bool "enable"
    Ref<GameObject> levelsHolderRotator;        // the wheel, turned about its z axis
    Ref<GameObject> LoadingSceneObject;         // the loading overlay, inactive until a level is chosen
    std::string activeButton;                   // sprites: not used by the menu
    std::string lockedButton;
    std::string lockImage;                      // the sprite of a locked level button
    Ref<Image> soundImage;                      // the icons of the switches:
    Ref<Image> musicImage;                      // white on, half-transparent off

    // Locks the level buttons, shows the switches, asks for a banner.
    void Start() override;
    // The back key (Escape).
    void Update() override;

    void PlayButton();
    void HomeButton();
    void LeftButton();
    void RightButton();
    // Shows the loading overlay and starts loading build index `index` in
    // the background 0.7 s later; the level replaces the menu when loaded.
    void LoadLevel(int index);
    void SettingsButton();
    void MusicButton();
    void SoundButton();
    void OnShareButtonClicked();
    void ShowExitPanel();
    void HideExitPanel();
    void ExitButton();
    void OnPlayStoreButtonClick();
    void OnFaceBookButtonClick();
    void OnTwitterButtonClick();
    void OnYoutubrButtonClick();

    // Routines: "SwithMainState" shows the main items or hides them and
    // shows the level browser 0.75 s later; "RotateLevelsHolder" turns the
    // wheel by rotation in steps of step degrees, one a frame (each press
    // its own, so quick presses add up).
    Routine SwithMainState(bool mainItems, bool levelBrowser);
    Routine RotateLevelsHolder(float rotation, float step);

private:
    void PrepareLevelButtons();
    void PrepareAudioIcons();
    void ShowSectionName();
    Routine LoadAfterDelay(int index);

    int currentLevelsSection = 0;
    bool settingsOpened = false;
    bool musicDisabled = false;
    bool soundDisabled = false;
    bool shareOpened = false;
    bool exitPanelShown = false;
    bool inlevelSelectionMenu = false;
};

}  // namespace droplet
