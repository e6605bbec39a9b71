/*
 * Drives the main menu: Start locks buttons and shows the audio switches from the progress store,
 * and after that button operations and the Escape key change the screens. A handler typically
 * plays a click, updates a flag and passes it to an animator as a bool. Steps that take time run
 * as coroutines, so their handlers return at once. The audio and progress managers are looked up
 * at each use and may be absent, in which case the menu still works without them.
 */
#include "menu/MainMenuButtons.h"

#include <cmath>

#include "menu/PlayerProgressManager.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"

namespace droplet {

namespace {

const Color ICON_ON{1, 1, 1, 1};
const Color ICON_OFF{1, 1, 1, 0.5f};

// Does nothing without an audio manager, so handlers can call it unconditionally.
void PlaySound(const char* name) {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(name);
}

void SetBool(const Ref<Animator>& animator, const char* name, bool value) {
    if (Animator* a = animator.Get()) a->SetBool(name, value);
}

void Tint(const Ref<Image>& image, const Color& color) {
    if (Image* i = image.Get()) i->color = color;
}

// The switch (a Toggle) around an icon shows the state it starts in.
void SwitchOn(const Ref<Image>& icon) {
    // Set without notifying, because a listener could run the switch's operation and flip the
    // state just read from the store.
    if (Image* i = icon.Get())
        if (Toggle* t = i->gameObject().GetComponentInParent<Toggle>()) t->SetIsOnWithoutNotify(true);
}

// The argument is the name of a setting, which Application::Link turns into the address to open.
void OpenLink(const char* setting) { Application::OpenURL(Application::Link(setting)); }

}  // namespace

void MainMenuButtons::Start() {
    currentLevelsSection = 0;
    PrepareLevelButtons();
    PrepareAudioIcons();
    if (AdManager* ads = AdManager::instance.Get()) ads->RequestBannerAD();
}

// Numbers the buttons through all sections in order, starting at 0: with sections of 3 and 4
// buttons, the second section begins at level 3. That number, not the position within a section,
// is what the progress store is asked about.
void MainMenuButtons::PrepareLevelButtons() {
    PlayerProgressManager* progress = PlayerProgressManager::instance.Get();
    int k = 0;
    for (const LevelsSection& section : levelsSections)
        for (const Ref<Button>& ref : section.levelsButtons) {
            // Counted before the empty check, so an empty entry still uses up its number and the
            // levels after it keep theirs.
            const int level = k++;
            Button* button = ref.Get();
            // Level 0 has no level before it and keeps its designed look.
            if (!button || level == 0) continue;
            // A level opens once the level before it has been won.
            if (progress && progress->GetLevelsState(level - 1) == 1) continue;
            // Also reached without a progress store, so then each button after the first is
            // locked.
            button->SetInteractable(false);
            if (Image* image = button->gameObject().GetComponent<Image>()) image->sprite = lockImage;
            if (Text* number = button->gameObject().GetComponentInChildren<Text>(true))
                number->gameObject().SetActive(false);
        }
}

void MainMenuButtons::PrepareAudioIcons() {
    const PlayerProgressManager* progress = PlayerProgressManager::instance.Get();
    // Without a store the icons keep their designed look and both flags stay false.
    if (!progress) return;
    if (progress->musicDisabled) {
        Tint(musicImage, ICON_OFF);
        // The toggle's on position stands for disabled, matching the dimmed icon.
        SwitchOn(musicImage);
        // The menu keeps its own copy of the flag, since MusicButton flips that copy; if it stayed
        // false here, the first press would disable music that is already off.
        musicDisabled = true;
    }
    if (progress->soundDiasabled) {
        Tint(soundImage, ICON_OFF);
        SwitchOn(soundImage);
        soundDisabled = true;
    }
}

void MainMenuButtons::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    // Escape over the main items opens the exit panel once. The flag stays set until HideExitPanel
    // clears it, and until then further presses there do nothing.
    if (!exitPanelShown && !inlevelSelectionMenu) {
        exitPanelShown = true;
        ShowExitPanel();
        return;
    }
    // The level browser has no exit panel of its own, so Escape acts there like the home button,
    // click included.
    if (inlevelSelectionMenu) HomeButton();
}

void MainMenuButtons::ShowExitPanel() { SetBool(exitPanelAnimator, "enable", true); }

void MainMenuButtons::HideExitPanel() {
    PlaySound("button");
    SetBool(exitPanelAnimator, "enable", false);
    exitPanelShown = false;
}

void MainMenuButtons::ExitButton() { Application::Quit(); }

void MainMenuButtons::PlayButton() {
    // Set at once, not when the browser appears, so Escape already means going home during the
    // delay.
    inlevelSelectionMenu = true;
    PlaySound("button");
    SetBool(mainMenuItemsAnimator, "settings", false);
    StartCoroutine("SwithMainState", SwithMainState(false, true));
}

// Switches in two steps: the main items get their new state immediately, and the level browser
// follows after SWITCH_DELAY, which leaves time for the first animation.
Routine MainMenuButtons::SwithMainState(bool mainItems, bool levelBrowser) {
    SetBool(mainMenuItemsAnimator, "enable", mainItems);
    co_await WaitForSeconds{SWITCH_DELAY};
    SetBool(LevelHolderAnimator, "enable", levelBrowser);
}

void MainMenuButtons::HomeButton() {
    inlevelSelectionMenu = false;
    PlaySound("button");
    // Both animators change in the same frame here, without the delay used on the way in.
    SetBool(mainMenuItemsAnimator, "enable", true);
    SetBool(LevelHolderAnimator, "enable", false);
}

void MainMenuButtons::LeftButton() {
    Log::Write("Left Button");
    PlaySound("button");
    StartCoroutine("RotateLevelsHolder", RotateLevelsHolder(PAGE_TURN, -TURN_STEP));
    // The index stops at 0, the first section.
    if (currentLevelsSection >= 1) --currentLevelsSection;
    ShowSectionName();
}

void MainMenuButtons::RightButton() {
    PlaySound("button");
    StartCoroutine("RotateLevelsHolder", RotateLevelsHolder(PAGE_TURN, TURN_STEP));
    // The size is cast before 1 is subtracted: an empty list gives -1 and the index stays put,
    // where the unsigned size would wrap to a huge number.
    if (currentLevelsSection < static_cast<int>(levelsSections.size()) - 1) ++currentLevelsSection;
    ShowSectionName();
}

void MainMenuButtons::ShowSectionName() {
    // With no sections the label keeps its designed text.
    if (currentLevelsSection < 0 || currentLevelsSection >= static_cast<int>(levelsSections.size())) return;
    if (Text* label = levelsLogoText.Get()) label->text = levelsSections[currentLevelsSection].sectionName;
}

Routine MainMenuButtons::RotateLevelsHolder(float rotation, float step) {
    // Counts the size of each step, so both directions end alike: 90 degrees in steps of 2 take 45
    // frames, about 0.75 s at 60 frames per second. The turn is paced by frames, not by time.
    for (float turned = 0.0f; turned < rotation; turned += std::fabs(step)) {
        // The wheel is fetched again for every step, because the routine lives across frames and
        // the reference may become empty meanwhile.
        if (GameObject* wheel = levelsHolderRotator.Get()) wheel->transform().Rotate(Vec3(0, 0, 1), step);
        co_await NextFrame{};
    }
}

void MainMenuButtons::LoadLevel(int index) {
    PlaySound("load");
    // Shown before the delayed load is started, so the overlay covers the whole wait.
    if (GameObject* overlay = LoadingSceneObject.Get()) overlay->SetActive(true);
    StartCoroutine("LoadAfterDelay", LoadAfterDelay(index));
}

Routine MainMenuButtons::LoadAfterDelay(int index) {
    co_await WaitForSeconds{LOAD_DELAY};
    world().scenes.LoadSceneAsync(index);
}

void MainMenuButtons::SettingsButton() {
    PlaySound("button");
    // One button both opens and closes the panel; the flag holds the state last sent to the
    // animator.
    settingsOpened = !settingsOpened;
    SetBool(mainMenuItemsAnimator, "settings", settingsOpened);
}

void MainMenuButtons::OnShareButtonClicked() {
    PlaySound("button");
    shareOpened = !shareOpened;
    SetBool(mainMenuItemsAnimator, "share", shareOpened);
}

void MainMenuButtons::MusicButton() {
    PlaySound("button");
    PlayerProgressManager* progress = PlayerProgressManager::instance.Get();
    AudioManager* audio = AudioManager::instance.Get();
    // The menu's flag is flipped first, and the icon, the store and the audio manager then all
    // follow it, so they cannot disagree after a press.
    musicDisabled = !musicDisabled;
    Tint(musicImage, musicDisabled ? ICON_OFF : ICON_ON);
    // Written before the audio check, so the choice reaches the store even when there is no audio
    // manager.
    if (progress) progress->musicDisabled = musicDisabled;
    if (!audio) return;
    if (musicDisabled)
        audio->StopMainMusic();
    else
        audio->PlayMainMusic();
}

void MainMenuButtons::SoundButton() {
    // The click is heard before the sound goes off.
    PlaySound("button");
    PlayerProgressManager* progress = PlayerProgressManager::instance.Get();
    AudioManager* audio = AudioManager::instance.Get();
    soundDisabled = !soundDisabled;
    Tint(soundImage, soundDisabled ? ICON_OFF : ICON_ON);
    // The store's field is spelled differently from the menu's own flag of the same meaning.
    if (progress) progress->soundDiasabled = soundDisabled;
    if (!audio) return;
    if (soundDisabled)
        audio->StopAudioListner();
    else
        audio->StartAudioListner();
}

void MainMenuButtons::OnPlayStoreButtonClick() { OpenLink(STORE_LINK); }
void MainMenuButtons::OnFaceBookButtonClick() { OpenLink(SOCIAL_LINK); }
void MainMenuButtons::OnTwitterButtonClick() { OpenLink(MICROBLOG_LINK); }
void MainMenuButtons::OnYoutubrButtonClick() { OpenLink(VIDEO_LINK); }

// Fields, run-time state and operations are bound by separate macros; a new button handler needs
// its own DROPLET_OP entry before scene files can bind it.
void MainMenuButtons::Bind(Reflect<MainMenuButtons>& type) {
    DROPLET_FIELD(levelsSections);
    DROPLET_FIELD(levelsLogoText);
    DROPLET_STATE(currentLevelsSection);
    DROPLET_FIELD(buttonPrefap);
    DROPLET_FIELD(LevelHolderAnimator);
    DROPLET_FIELD(mainMenuItemsAnimator);
    DROPLET_FIELD(exitPanelAnimator);
    DROPLET_FIELD(levelsHolderRotator);
    DROPLET_FIELD(LoadingSceneObject);
    DROPLET_FIELD(activeButton);
    DROPLET_FIELD(lockedButton);
    DROPLET_FIELD(lockImage);
    DROPLET_FIELD(soundImage);
    DROPLET_FIELD(musicImage);
    DROPLET_STATE(settingsOpened);
    DROPLET_STATE(musicDisabled);
    DROPLET_STATE(soundDisabled);
    DROPLET_STATE(shareOpened);
    DROPLET_STATE(exitPanelShown);
    DROPLET_STATE(inlevelSelectionMenu);
    DROPLET_OP(PlayButton);
    DROPLET_OP(HomeButton);
    DROPLET_OP(LeftButton);
    DROPLET_OP(RightButton);
    DROPLET_OP(LoadLevel);
    DROPLET_OP(SettingsButton);
    DROPLET_OP(MusicButton);
    DROPLET_OP(SoundButton);
    DROPLET_OP(OnShareButtonClicked);
    DROPLET_OP(ShowExitPanel);
    DROPLET_OP(HideExitPanel);
    DROPLET_OP(ExitButton);
    DROPLET_OP(OnPlayStoreButtonClick);
    DROPLET_OP(OnFaceBookButtonClick);
    DROPLET_OP(OnTwitterButtonClick);
    DROPLET_OP(OnYoutubrButtonClick);
}

}  // namespace droplet
