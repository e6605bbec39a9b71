/*
 * Follows wins, stars, score and the two sound switches from the manager through the in-memory
 * preferences to the file. SetUp makes the services in a world and takes the manager from its
 * static instance. The tests then act through it and compare its getters and PlayerPrefs with what
 * a second FilePrefsStore loads from the same folder. A difference between memory and file shows a
 * value that was set but not yet saved, so tests about flushing save first and act afterwards.
 */
#include "menu/PlayerProgressManager.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/prefs/FilePrefsStore.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "services/AdManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestServices.h"

namespace droplet::test {
namespace {

// The progress store on the services object the app makes, over the real
// file store in a fresh folder: a fresh install.
class PlayerProgressManagerTest : public HeadlessWorld {
protected:
    void SetUp() override {
        services.UseAds(AdFill::NoFill);
        services.MakeServices(world());
        progress = PlayerProgressManager::instance.Get();
        // A fatal failure in SetUp keeps the test body from running, so the tests use progress
        // without checking it again.
        ASSERT_NE(progress, nullptr);
    }

    // What a restarted game would read from the folder.
    PrefsValues OnDisk() const { return FilePrefsStore(services.data.Path()).Load(); }

    TestServices services;
    // Borrowed, not owned. After ResetWorld the manager has to be fetched from instance again, as
    // the restart test does.
    PlayerProgressManager* progress = nullptr;
};

TEST_F(PlayerProgressManagerTest, AFreshInstallReadsNoWinsNoScoreAndOneOpenLevel) {
    // The range starts at -1 because that number makes a usable key too, as the next test shows.
    for (int level = -1; level <= 40; ++level) EXPECT_EQ(progress->GetLevelsState(level), 0) << "Level" << level;
    EXPECT_EQ(progress->GetScoreCollected(), 0);
    // Nothing is stored under levelOn yet, so the answer is the default of 1 passed in the call.
    EXPECT_EQ(PlayerPrefs::GetInt("levelOn", 1), 1);
    EXPECT_FALSE(progress->musicDisabled);
    EXPECT_FALSE(progress->soundDiasabled);
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(PlayerProgressManagerTest, LevelKeysArePrefixAndPlainDecimalNumber) {
    PlayerPrefs::SetInt("Level7", 3);
    PlayerPrefs::SetInt("Level-1", 2);
    PlayerPrefs::SetInt("Level07", 9);  // not a key the game ever reads
    EXPECT_EQ(progress->GetLevelsState(7), 3);
    EXPECT_EQ(progress->GetLevelsState(-1), 2);
    // "Level7" is the beginning of "Level70": a lookup by prefix would give 3 here instead of 0.
    EXPECT_EQ(progress->GetLevelsState(70), 0);
}

TEST_F(PlayerProgressManagerTest, SaveLevelWinWritesOneOverStarsLogsItAndWaitsForTheNextSave) {
    PlayerPrefs::SetInt("Level4", 3);
    PlayerPrefs::Save();
    // Cleared so that the single line counted below can only come from SaveLevelWin.
    log().Clear();

    // A win stores 1 without looking at the record, so 3 stars drop to 1. SaveLevelStateStars
    // called afterwards can raise the value again; called before, its stars would be lost.
    progress->SaveLevelWin(4);
    EXPECT_EQ(progress->GetLevelsState(4), 1);
    ASSERT_EQ(log().Lines().size(), 1u);
    EXPECT_EQ(log().Lines()[0], "1");
    // No flush: the file still says 3 until the store next saves.
    EXPECT_EQ(OnDisk().at("Level4"), 3);
    EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
    PlayerPrefs::Save();
    EXPECT_EQ(OnDisk().at("Level4"), 1);
}

TEST_F(PlayerProgressManagerTest, ASavedWinReachesTheFileWithinAFewSecondsOfFrames) {
    progress->SaveLevelWin(0);
    const double start = 1000.0;
    // The first call that finds a change only starts the wait. The file stays empty at 1000, and
    // is written once a later call comes AUTOSAVE_SECONDS after that, the exact moment included.
    PlayerPrefs::SaveIfDue(start);
    EXPECT_TRUE(OnDisk().empty());
    PlayerPrefs::SaveIfDue(start + PlayerPrefs::AUTOSAVE_SECONDS);
    EXPECT_EQ(OnDisk(), (PrefsValues{{"Level0", 1}}));
}

TEST_F(PlayerProgressManagerTest, SaveLevelStateStarsWritesAndFlushesOnlyWhenItRaises) {
    struct Case {
        int held;  // -1: no record
        int stars;
        int expected;
        bool flushed;
    };
    // No record, 0 and 1 are all raised to 2 and flushed. An equal record (2 against 2) or a
    // higher one (3 against 2) stays as it is, and 0 stars do not lower a 1.
    const Case cases[] = {
        {-1, 2, 2, true}, {0, 2, 2, true}, {1, 2, 2, true}, {2, 2, 2, false}, {3, 2, 3, false}, {1, 0, 1, false},
    };
    for (const Case& c : cases) {
        PlayerPrefs::DeleteAll();
        if (c.held >= 0) PlayerPrefs::SetInt("Level4", c.held);
        // Saved before the call under test, so that unsaved changes seen afterwards can only be
        // its own.
        PlayerPrefs::Save();
        const PrefsValues before = OnDisk();

        progress->SaveLevelStateStars(4, c.stars);
        const std::string label = "held " + std::to_string(c.held) + ", stars " + std::to_string(c.stars);
        EXPECT_EQ(progress->GetLevelsState(4), c.expected) << label;
        EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << label;  // a raise is flushed; otherwise nothing changed
        if (c.flushed)
            EXPECT_EQ(OnDisk().at("Level4"), c.expected) << label;
        else
            EXPECT_EQ(OnDisk(), before) << label;
    }
}

TEST_F(PlayerProgressManagerTest, UpdateScoreAddsToTheRecordAndFlushes) {
    progress->UpdateScore(40);
    EXPECT_EQ(progress->GetScoreCollected(), 40);
    // No Save comes between the call and this read, so UpdateScore must have flushed by itself.
    // The second call adds to the stored 40: 40 - 55 = -15.
    EXPECT_EQ(OnDisk().at("Score"), 40);
    progress->UpdateScore(-55);  // not clamped
    EXPECT_EQ(progress->GetScoreCollected(), -15);
    EXPECT_EQ(OnDisk().at("Score"), -15);
}

TEST_F(PlayerProgressManagerTest, ProgressSurvivesARestartButTheSwitchesDoNot) {
    progress->SaveLevelWin(2);
    progress->UpdateScore(25);
    progress->musicDisabled = true;
    progress->soundDiasabled = true;
    // UpdateScore has already flushed, but the switches were set after it. Saving again would
    // bring any value they had put in the store into the file, where the exact comparison below
    // would catch it.
    PlayerPrefs::Save();
    // The switches never reach the store.
    EXPECT_EQ(OnDisk(), (PrefsValues{{"Level2", 1}, {"Score", 25}}));

    ResetWorld();  // the process ends...
    services.RestartPreferences();
    services.MakeServices(world());  // ...and starts again
    PlayerProgressManager* again = PlayerProgressManager::instance.Get();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->musicDisabled);
    EXPECT_FALSE(again->soundDiasabled);
    EXPECT_EQ(again->GetLevelsState(2), 1);
    EXPECT_EQ(again->GetScoreCollected(), 25);
}

TEST_F(PlayerProgressManagerTest, ASecondOneInALoadedSceneDestroysItselfAndTheFirstKeepsItsSwitches) {
    progress->musicDisabled = true;
    ASSERT_TRUE(world().scenes.LoadBuildList(DROPLET_TEST_ASSETS));
    ASSERT_TRUE(world().scenes.LoadSceneNow(0));
    // The services prefab in this scene brings a second manager into a world that already has one.
    Scene& scene = world().CreateScene("copy", 5);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "copy.json",
                                      R"({"objects": [{"prefab": "prefabs/services.json"},
                                                      {"name": "Stays", "components": []}]})",
                                      errors));
    world().ActivateScene(scene);
    TestServices::Frames(world(), 2);

    EXPECT_EQ(PlayerProgressManager::instance.Get(), progress);
    // A new manager starts with this switch off, so finding it on shows that the first one
    // survived with its state.
    EXPECT_TRUE(progress->musicDisabled);
    EXPECT_FALSE(progress->soundDiasabled);
    EXPECT_EQ(world().FindObjectsOfType<PlayerProgressManager>().size(), 0u);  // the first is hidden from finds
    // Counted over the raw object list, since the find above gives 0 even with one manager alive.
    int managers = 0;
    for (const auto& o : world().objects())
        if (!o->IsDestroyed() && o->GetComponent<PlayerProgressManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    // Shows that the scene did load and that the copy did not take its neighbours along when it
    // went.
    EXPECT_NE(world().Find("Stays"), nullptr);
    // The menu scene went with the load; the services stayed.
    EXPECT_EQ(&progress->gameObject().scene(), &world().persistentScene());
}

}  // namespace
}  // namespace droplet::test
