/*
 * Checks which level buttons a LevelSelector opens for a stored count, and that choosing a level
 * changes the scene. A test stores the count, builds the list and steps one frame, in which the
 * selector does its unlocking. Changes to the list therefore go between BuildList and that first
 * step. Opened then reads the buttons and their overlays back as one string.
 */
#include "menu/LevelSelector.h"

#include <string>
#include <vector>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

// A list of three level buttons, each locked (not interactable) under a lock
// overlay, as a designer leaves them.
class LevelSelectorTest : public HeadlessWorld {
protected:
    static constexpr int BUTTONS = 3;

    // Prefs outlive a single test, and the case without a stored key depends on nothing being left
    // by another one.
    void SetUp() override { PlayerPrefs::Use(nullptr); }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    LevelSelector* BuildList() {
        GameObject* list = world().CreateGameObject("Levels");
        selector = list->AddComponent<LevelSelector>();
        for (int i = 0; i < BUTTONS; ++i) {
            GameObject* b = world().CreateGameObject("Level " + std::to_string(i));
            b->transform().SetParent(&list->transform(), false);
            auto* button = b->AddComponent<Button>();
            button->interactable = false;
            GameObject* lock = world().CreateGameObject("Lock");
            lock->transform().SetParent(&b->transform(), false);
            auto* image = lock->AddComponent<Image>();
            buttons.push_back(button);
            locks.push_back(image);
            // Both lists grow in step, so entry i of each belongs to button i.
            selector->levelButton.emplace_back(button);
            selector->myImage.emplace_back(image);
        }
        return selector;
    }

    // Gives one character per button, so two open buttons out of three read "110". A button that
    // disagrees with its lock fails the test, but the rest are still read.
    std::string Opened() const {
        std::string s;
        for (int i = 0; i < BUTTONS; ++i) {
            const bool open = buttons[i]->interactable;
            EXPECT_EQ(locks[i]->enabled(), !open) << "button " << i << " and its lock disagree";
            s += open ? '1' : '0';
        }
        return s;
    }

    LevelSelector* selector = nullptr;
    std::vector<Button*> buttons;
    std::vector<Image*> locks;
};

// The string needs one character for each of the BUTTONS buttons, because the test indexes it by
// button.
struct OpenCase {
    int stored;  // "levelOn", or -1 for no key
    const char* opened;
};

class LevelSelectorOpenTest : public LevelSelectorTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(LevelSelectorOpenTest, OpensAsManyButtonsAsTheStoredCountAndLogsEach) {
    const OpenCase c = GetParam();
    if (c.stored >= 0) PlayerPrefs::SetInt("levelOn", c.stored);
    BuildList();
    StepFrames(1);
    EXPECT_EQ(Opened(), c.opened);

    // Without a key the count is taken as 1. It is logged as stored, not capped: 7 logs "Count 7"
    // though only three buttons open.
    const int shown = c.stored < 0 ? 1 : c.stored;
    EXPECT_EQ(log().Count("Count " + std::to_string(shown)), 1);
    // For a count of 2, indexes 0 and 1 are logged once each and index 2 not at all.
    for (int i = 0; i < BUTTONS; ++i)
        EXPECT_EQ(log().Count("Error !!!!!!!! " + std::to_string(i)), c.opened[i] == '1' ? 1 : 0) << i;
}

INSTANTIATE_TEST_SUITE_P(StoredCounts, LevelSelectorOpenTest,
                         ::testing::Values(OpenCase{-1, "100"},  // a fresh install opens the first level
                                           OpenCase{0, "000"}, OpenCase{2, "110"},
                                           OpenCase{7, "111"}));  // more than the list holds

TEST_F(LevelSelectorTest, AShortOverlayListOpensTheButtonsWithoutOverlayToo) {
    PlayerPrefs::SetInt("levelOn", 3);
    BuildList();
    // Buttons 1 and 2 now have no overlay entry, so unlocking must not stop at, or index past, the
    // shorter list.
    selector->myImage.resize(1);
    StepFrames(1);
    for (Button* b : buttons) EXPECT_TRUE(b->interactable);
    EXPECT_FALSE(locks[0]->enabled());
    EXPECT_TRUE(locks[2]->enabled()) << "an overlay the list does not hold is left alone";
}

TEST_F(LevelSelectorTest, SelectionLoadsTheSceneAtTheEndOfTheFrame) {
    // The scene is loaded before the list is built, so the list belongs to it and leaves with it.
    ASSERT_TRUE(LoadTestScene(0));  // the engine tests' build: 0 Alpha, 1 Beta
    BuildList();
    StepFrames(1);

    selector->selectionOne(1);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 0) << "nothing changes before the frame ends";
    EXPECT_TRUE(log().Contains("Selecting level with Index"));
    // After this step selector, buttons and locks point at objects that went with the old scene;
    // only the world may be asked.
    StepFrames(1);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
    EXPECT_NE(world().Find("Beta"), nullptr);
    EXPECT_EQ(world().Find("Levels"), nullptr) << "the list went with its scene";
}

}  // namespace
}  // namespace droplet::test
