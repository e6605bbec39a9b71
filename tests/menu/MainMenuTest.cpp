// The main menu with the real components: which level buttons a menu start
// opens (tests/support/fixtures/menu: two sections of five buttons), and
// the shipped menu's screens, back key, wheel, switches, links and loading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/DriverPath.h"
#include "menu/LoadingCircle.h"
#include "menu/MainMenuButtons.h"
#include "menu/PlayerProgressManager.h"
#include "platform/anim/Animator.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "run/GameManager.h"
#include "platform/ads/BannerView.h"
#include "services/AdManager.h"
#include "services/AudioManager.h"
#include "support/TestServices.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

const std::string MENU_FIXTURE = std::string(DROPLET_TEST_FIXTURES) + "/menu";

// ---------------------------------------------------------------- unlocking

class LevelUnlockTest : public HeadlessWorld {
protected:
    // A fresh install: the app's services before the first menu start.
    void SetUp() override {
        // The ad behaviour is chosen before the services are made, and the services exist before
        // any menu scene loads.
        services.UseAds(AdFill::NoFill);
        services.MakeServices(world());
    }
    void TearDown() override {
        // The world goes first, while the services its components use are still running.
        ResetWorld();
        services.Stop();
    }

    // Starts (or starts again) the menu of two sections of five buttons.
    void StartMenu() {
        // A failed ASSERT leaves only this helper, not the test that called it. Such macros also
        // need a function that returns void.
        ASSERT_TRUE(LoadBuildScene(MENU_FIXTURE, 0));
        StepFrames(1);
        // A second start replaces the scene, so the pointers gathered from the first one must not
        // be kept.
        buttons.clear();
        MainMenuButtons* menu = world().FindObjectOfType<MainMenuButtons>();
        ASSERT_NE(menu, nullptr);
        // Sections are flattened in order: button 0 of the second section becomes index 5, the
        // same numbering the levels use.
        for (const LevelsSection& s : menu->levelsSections)
            for (const Ref<Button>& b : s.levelsButtons) buttons.push_back(b.Get());
        ASSERT_EQ(buttons.size(), 10u);
    }
    PlayerProgressManager& progress() { return *PlayerProgressManager::instance.Get(); }

    // "open" or "locked", for every button in global order, after checking
    // that each looks the part.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        // The flag, the sprite and the number must tell the same story. EXPECT is used so that one
        // wrong button is named and the others are still checked.
        for (Button* b : buttons) {
            const bool open = b->interactable;
            const std::string sprite = b->gameObject().GetComponent<Image>()->sprite;
            const bool numberShown = b->transform().Find("Plate/Number")->gameObject().activeSelf();
            EXPECT_EQ(sprite, open ? "rounded" : "tile_locked") << b->name();
            EXPECT_EQ(numberShown, open) << b->name() << ": a locked button shows no number";
            out.push_back(open ? "open" : "locked");
        }
        return out;
    }

    std::vector<Button*> buttons;
    TestServices services;
};

using States = std::vector<std::string>;
const States ONLY_FIRST{"open",   "locked", "locked", "locked", "locked",
                        "locked", "locked", "locked", "locked", "locked"};

TEST_F(LevelUnlockTest, AFreshInstallOpensOnlyTheFirstButton) {
    StartMenu();
    ASSERT_NE(PlayerProgressManager::instance.Get(), nullptr);
    EXPECT_EQ(Shown(), ONLY_FIRST);
}

TEST_F(LevelUnlockTest, AWinOfLevelZeroOpensButtonOneOnTheNextMenuStart) {
    StartMenu();
    // The buttons on screen do not follow the saved progress, so the same pointers are read again
    // before the restart.
    progress().SaveLevelWin(0);
    EXPECT_EQ(Shown(), ONLY_FIRST) << "the menu locks its buttons once, at its start";
    // The services are made once in SetUp and not again here, so the win is still known when the
    // second menu starts.
    StartMenu();
    EXPECT_EQ(Shown(), (States{"open", "open", "locked", "locked", "locked", "locked", "locked", "locked", "locked",
                                "locked"}));
}

TEST_F(LevelUnlockTest, OnlyAWinOpensTheNextButtonAndTheCountRunsOnAcrossSections) {
    StartMenu();
    // A win of level n opens button n + 1: wins of 0, 1 and 4 open 1, 2 and 5, and button 0 is
    // open anyway. Button 4 stays locked although level 4 is won, so a win does not open its own
    // button.
    for (int level : {0, 1, 4}) progress().SaveLevelWin(level);
    progress().SaveLevelStateStars(2, 3);  // a star count is not a win
    StartMenu();
    EXPECT_EQ(Shown(), (States{"open", "open", "open", "locked", "locked",
                                // the first button of the second section follows level 4
                                "open", "locked", "locked", "locked", "locked"}));
}

// ---------------------------------------------------------------- the shipped menu

class MainMenuTest : public HeadlessWorld {
protected:
    void SetUp() override {
        // The input system is shared by the process; keys or replays from an earlier test must not
        // reach this menu.
        InputSystem::Main().Reset();
        // Each sound is one second of a constant level, long enough to be still playing when a
        // test looks just after the press.
        for (const char* sound : {"button", "load", "music"})
            AudioClips::Register(sound, AudioClip::FromFloat(std::vector<float>(44100, 0.1f), 1, 44100));
        services.UseAds(AdFill::NoFill);
        services.MakeServices(world());
        ASSERT_TRUE(LoadScene(0));
        StepFrames(1);
        menu = world().FindObjectOfType<MainMenuButtons>();
        // A fatal failure in SetUp skips the test body, so the tests can use menu without checking
        // it.
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        InputSystem::Main().Reset();
        // The launcher, link hosts and links are process-wide. The launcher set by the links test
        // also refers to a local vector of that test, so it must not stay installed after it.
        Application::SetProcessLauncher(nullptr);
        Application::SetAllowedLinkHosts({});
        Application::SetLinks({});
        ResetWorld();
        services.Stop();
        AudioClips::Clear();
    }

    void BackKey() {
        // One frame down and one frame up, so that the next call counts as a new press and not as
        // a held key.
        input.Key(KeyCode::Escape, true);
        StepFrames(1);
        input.Key(KeyCode::Escape, false);
        StepFrames(1);
    }
    // Reads a menu field by name through the driver's path syntax: "exitPanelShown" becomes
    // "Type:MainMenuButtons.exitPanelShown". The field must be a boolean, and a name that does not
    // resolve fails the test with the path's own error.
    bool Flag(const std::string& name) {
        DriverPath p;
        std::string error;
        EXPECT_TRUE(p.Resolve(world(), "Type:MainMenuButtons." + name, false, error)) << error;
        return p.Read().get<bool>();
    }
    int Section() {
        DriverPath p;
        std::string error;
        EXPECT_TRUE(p.Resolve(world(), "Type:MainMenuButtons.currentLevelsSection", false, error)) << error;
        return p.Read().get<int>();
    }
    float WheelDegrees() {
        return menu->levelsHolderRotator->GetComponent<RectTransform>()->turnDegrees();
    }
    // The menu's audio source for a sound name.
    AudioSource* SourceOf(const std::string& sound) {
        // An unknown name gives null, so callers check the result or use only names the menu is
        // known to have.
        for (const SoundClips& e : AudioManager::instance->soundClips)
            if (e.clipName == sound) return e.audioSource.Get();
        return nullptr;
    }

    ScriptedInput input;
    MainMenuButtons* menu = nullptr;
    TestServices services;
};

TEST_F(MainMenuTest, TheBackKeyOpensTheExitPanelOnceAndCancelLetsItOpenAgain) {
    Animator* exitPanel = menu->exitPanelAnimator.Get();
    ASSERT_NE(exitPanel, nullptr);
    EXPECT_FALSE(exitPanel->GetBool("enable"));
    BackKey();
    EXPECT_TRUE(Flag("exitPanelShown"));
    EXPECT_TRUE(exitPanel->GetBool("enable"));
    // The animator's flag changes with the key press, but the panel object is switched by the
    // animation, which needs time to get there.
    StepSeconds(0.5f);
    GameObject* panel = &exitPanel->transform().Find("Panel")->gameObject();
    EXPECT_TRUE(panel->activeSelf());

    // Again: nothing happens, the panel stays.
    BackKey();
    EXPECT_TRUE(Flag("exitPanelShown"));
    EXPECT_TRUE(exitPanel->GetBool("enable"));
    // A back key that is ignored must not fall through to the level browser either.
    EXPECT_FALSE(Flag("inlevelSelectionMenu"));

    // Clicking the button in the scene also tests its wiring, which a direct call to the menu's
    // method would miss.
    exitPanel->transform().Find("Panel/Cancel")->gameObject().GetComponent<Button>()->Click();
    EXPECT_FALSE(Flag("exitPanelShown"));
    EXPECT_FALSE(exitPanel->GetBool("enable"));
    StepSeconds(0.5f);
    EXPECT_FALSE(panel->activeSelf());
    BackKey();
    EXPECT_TRUE(exitPanel->GetBool("enable")) << "cancelled, the back key opens it again";

    // Its confirm button quits.
    Application::ClearQuitRequest();
    // The quit request outlives the menu. It is cleared before the click so that only the click
    // can have set it, and again afterwards so that no later test sees it.
    exitPanel->transform().Find("Panel/Confirm")->gameObject().GetComponent<Button>()->Click();
    EXPECT_TRUE(Application::quitRequested());
    Application::ClearQuitRequest();
}

TEST_F(MainMenuTest, PlayShowsTheBrowserAfterTheItemsAndTheBackKeyReturnsAtOnce) {
    Animator* items = menu->mainMenuItemsAnimator.Get();
    Animator* browser = menu->LevelHolderAnimator.Get();
    ASSERT_TRUE(items && browser);
    menu->PlayButton();
    EXPECT_TRUE(Flag("inlevelSelectionMenu"));
    EXPECT_FALSE(items->GetBool("enable"));
    // The two steps bracket the delay: 0.7 s is still before 0.75 s, and 0.1 s more makes 0.8 s,
    // just past it.
    StepSeconds(0.7f);
    EXPECT_FALSE(browser->GetBool("enable")) << "the browser waits 0.75 s";
    StepSeconds(0.1f);
    EXPECT_TRUE(browser->GetBool("enable"));
    StepSeconds(0.5f);
    EXPECT_TRUE(browser->transform().Find("Panel")->gameObject().activeSelf());

    // The back key in the browser: home at once, not the exit panel.
    input.Key(KeyCode::Escape, true);
    // A single frame with the key down and no release: the return has to happen in the frame of
    // the press, without the delay that Play has.
    StepFrames(1);
    EXPECT_FALSE(Flag("inlevelSelectionMenu"));
    EXPECT_TRUE(items->GetBool("enable"));
    EXPECT_FALSE(browser->GetBool("enable"));
    EXPECT_FALSE(Flag("exitPanelShown"));
    EXPECT_FALSE(menu->exitPanelAnimator->GetBool("enable"));
}

TEST_F(MainMenuTest, AtEitherEndTheWheelTurnsAPageButTheSectionStays) {
    const auto& sections = menu->levelsSections;
    // With three or more sections there is at least one between the two ends, so the walk covers
    // an ordinary page as well as both limits.
    ASSERT_GE(sections.size(), 3u) << "the shipped menu's sections";
    const int last = static_cast<int>(sections.size()) - 1;
    Text* label = menu->levelsLogoText.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, sections[0].sectionName);

    // Right, page by page, to the last section: 2 degrees at the press and
    // each of the next 44 frames, 90 in all, tied to frames.
    for (int s = 1; s <= last; ++s) {
        menu->RightButton();
        EXPECT_NEAR(WheelDegrees(), 90.0f * (s - 1) + 2.0f, 1e-3f);
        // The press gives 2 degrees and 20 frames add 40, making 42; the next 24 frames add 48,
        // making 90. For s = 2 the same steps run from 92 to 180.
        StepFrames(20);
        EXPECT_NEAR(WheelDegrees(), 90.0f * (s - 1) + 42.0f, 1e-3f);
        StepFrames(24);
        EXPECT_EQ(Section(), s);
        EXPECT_EQ(label->text, sections[static_cast<size_t>(s)].sectionName);
    }
    const float atLast = WheelDegrees();
    // A turn that did not end by itself would show here as 10 degrees too many.
    StepFrames(5);
    EXPECT_NEAR(WheelDegrees(), atLast, 1e-3f) << "one page a press and no more";

    // Right on the last section turns the wheel on, and the section stays.
    menu->RightButton();
    // One frame more than the 44 a turn needs, so the turn is surely finished.
    StepFrames(45);
    // The remainder brings the difference into -180 to 180 and fabs drops its sign, so the check
    // holds however the angle is wrapped: -270 also counts as a quarter turn.
    EXPECT_NEAR(std::fabs(std::remainder(WheelDegrees() - atLast, 360.0f)), 90.0f, 1e-3f);
    EXPECT_EQ(Section(), last);
    EXPECT_EQ(label->text, sections.back().sectionName);

    // Left back to section 0 (one press more than sections, to undo the
    // extra turn), then Left on section 0 turns but stays; two quick
    // presses add up.
    for (int s = 0; s <= last; ++s) {
        // This runs last + 1 times, as many presses as were made to the right. With three sections
        // that is three each way: two lefts reach section 0 and the third only turns the wheel
        // back to its start.
        menu->LeftButton();
        StepFrames(45);
    }
    EXPECT_EQ(Section(), 0);
    EXPECT_EQ(label->text, sections[0].sectionName);
    EXPECT_NEAR(std::fabs(std::remainder(WheelDegrees(), 360.0f)), 0.0f, 1e-3f);
    EXPECT_TRUE(log().Contains("Left Button"));
    menu->LeftButton();
    // The second press comes when the first turn has done 8 of its 90 degrees, so dropping or
    // restarting the running turn would lose part of the sum.
    StepFrames(3);
    menu->LeftButton();
    // Enough only because both turns run side by side. One after the other, at 2 degrees a frame,
    // the remaining 170 degrees would take 85 frames.
    StepFrames(50);
    EXPECT_NEAR(std::fabs(std::remainder(WheelDegrees(), 360.0f)), 180.0f, 1e-3f)
        << "half round: -180 and 180 are the same turn";
    EXPECT_EQ(Section(), 0);
    EXPECT_EQ(label->text, sections[0].sectionName);
}

// The click is played first, then the listener goes off: the click still
// goes out, and everything after it is silent.
TEST_F(MainMenuTest, SwitchingSoundOffPlaysTheClickThenSilencesTheListener) {
    AudioListener* listener = AudioManager::instance->audioListener.Get();
    AudioSource* click = SourceOf("button");
    ASSERT_TRUE(listener && click);
    ASSERT_TRUE(listener->enabled());
    menu->SoundButton();
    // The source is asked after the listener went off, so switching off the listener must not stop
    // the source itself.
    EXPECT_TRUE(click->isPlaying()) << "the switch plays its click";
    EXPECT_FALSE(listener->enabled());
    EXPECT_TRUE(PlayerProgressManager::instance->soundDiasabled);
    // Half alpha is the dimmed icon. The value is exact in binary, so a plain comparison is
    // enough.
    EXPECT_EQ(menu->soundImage->color.a, 0.5f);

    menu->SoundButton();
    EXPECT_TRUE(listener->enabled());
    EXPECT_FALSE(PlayerProgressManager::instance->soundDiasabled);
    EXPECT_EQ(menu->soundImage->color.a, 1.0f);
}

TEST_F(MainMenuTest, MusicOffStaysOffIconOnlyAcrossAMenuStart) {
    AudioSource* music = AudioManager::instance->musicSource.Get();
    ASSERT_NE(music, nullptr);
    menu->MusicButton();
    // Music is silenced at its own source, unlike sound, which is silenced at the listener.
    EXPECT_FALSE(music->enabled());
    EXPECT_TRUE(PlayerProgressManager::instance->musicDisabled);
    EXPECT_EQ(menu->musicImage->color.a, 0.5f);

    // Back in the menu (from a level, say): the icon starts dimmed, but the
    // menu's own music source is not switched off by the menu's start.
    ASSERT_TRUE(LoadScene(0));
    StepFrames(1);
    // The reload replaced the menu, so the old pointer is dead. The music source is likewise
    // fetched anew below instead of through music.
    menu = world().FindObjectOfType<MainMenuButtons>();
    EXPECT_EQ(menu->musicImage->color.a, 0.5f);
    EXPECT_TRUE(Flag("musicDisabled"));
    EXPECT_TRUE(AudioManager::instance->musicSource->enabled());
    // The saved flag and the source disagree at this point. The press flips the flag, so one press
    // is enough to bring the icon back to full.
    menu->MusicButton();
    EXPECT_FALSE(PlayerProgressManager::instance->musicDisabled);
    EXPECT_EQ(menu->musicImage->color.a, 1.0f);
}

TEST_F(MainMenuTest, SettingsAndShareAreTogglesAndPlayClosesTheSettingsButKeepsItsFlag) {
    Animator* items = menu->mainMenuItemsAnimator.Get();
    menu->SettingsButton();
    menu->OnShareButtonClicked();
    EXPECT_TRUE(items->GetBool("settings"));
    EXPECT_TRUE(items->GetBool("share"));
    StepSeconds(0.5f);
    // Settings and share are separate flags on one animator, and this state is reached only with
    // both of them set.
    EXPECT_EQ(items->GetCurrentStateName(), "Both");
    menu->OnShareButtonClicked();
    EXPECT_FALSE(items->GetBool("share"));

    menu->PlayButton();
    // Play clears the animator's flag but not the menu's own, and the next presses of the settings
    // button depend on that difference.
    EXPECT_FALSE(items->GetBool("settings"));
    EXPECT_TRUE(Flag("settingsOpened")) << "the flag stays as it was";
    // Longer than the browser's 0.75 s wait, so Home is pressed with the browser already showing
    // and not with its opening still pending.
    StepSeconds(1.0f);
    menu->HomeButton();
    menu->SettingsButton();  // only clears the flag: the panel stays closed
    EXPECT_FALSE(items->GetBool("settings"));
    // The menu's flag went from true to false on the press before, so this second press is the one
    // that opens the panel.
    menu->SettingsButton();
    EXPECT_TRUE(items->GetBool("settings"));
}

TEST_F(MainMenuTest, TheSocialButtonsOpenTheirSettingsAddresses) {
    ASSERT_TRUE(Application::LoadSettings(DROPLET_TEST_ASSETS));
    std::vector<std::string> opened;
    // Takes the place of starting a real program: the address is the last argument, and returning
    // true reports a successful launch.
    Application::SetProcessLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    Transform* share = menu->mainMenuItemsAnimator->transform().Find("Share");
    ASSERT_NE(share, nullptr);
    // Addresses are recorded in click order, so this list and the expected one below must be kept
    // in the same order.
    for (const char* button : {"Store", "Community", "News", "Videos"})
        share->Find(button)->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{Application::Link(MainMenuButtons::STORE_LINK),
                                                Application::Link(MainMenuButtons::SOCIAL_LINK),
                                                Application::Link(MainMenuButtons::MICROBLOG_LINK),
                                                Application::Link(MainMenuButtons::VIDEO_LINK)}));
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix.
    for (const std::string& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
}

TEST_F(MainMenuTest, TheMenuStartAsksForABanner) {
    AdManager* ads = AdManager::instance.Get();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(ads->bannerView);
    // The fixture runs with AdFill::NoFill, and the banner must count as visible all the same.
    EXPECT_TRUE(ads->bannerView->visible());
}

TEST_F(MainMenuTest, ALevelButtonShowsTheSpinningOverlayAndLoadsTheLevelBehindIt) {
    GameObject* overlay = menu->LoadingSceneObject.Get();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->activeSelf());
    Button* first = menu->levelsSections[0].levelsButtons[0].Get();
    // The first button is open without any win, so this test needs no saved progress.
    ASSERT_TRUE(first && first->interactable);
    menu->PlayButton();
    StepSeconds(1.0f);
    // The field was already true while the browser was hidden. The method is asked here because a
    // click needs the browser to be up as well.
    ASSERT_TRUE(first->IsInteractable()) << "the browser is up";
    first->Click();
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_TRUE(SourceOf("load")->isPlaying());
    auto* spinner = overlay->GetComponentInChildren<LoadingCircle>();
    ASSERT_NE(spinner, nullptr);
    // Short of the 0.7 s before the load, so the menu scene and its spinner still exist when the
    // angle is read.
    StepSeconds(0.5f);
    const float turned = spinner->gameObject().GetComponent<RectTransform>()->turnDegrees();
    // The speed is in degrees per second, so half a second turns half of it. The tolerance is what
    // the spinner turns in 1/30 s, and the sign is dropped so that either direction passes.
    EXPECT_NEAR(std::fabs(turned), std::fabs(spinner->rotateSpeed) * 0.5f, std::fabs(spinner->rotateSpeed) / 30.0f);
    EXPECT_EQ(GameManager::Instance.Get(), nullptr) << "the load starts 0.7 s after the press";
    // This brings the time since the press to 0.8 s, past the delay; the two extra frames give the
    // scene change room to finish. The menu, overlay and spinner pointers must not be used from
    // here on.
    StepSeconds(0.3f);
    StepFrames(2);
    ASSERT_NE(GameManager::Instance.Get(), nullptr);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
}

}  // namespace
}  // namespace droplet::test
