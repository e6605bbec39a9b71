// The unlock chain across the scenes of a build: a small menu of two
// sections and the levels its buttons load; each case breaks one link and
// the check names the file to fix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/UnlockChain.h"
#include "platform/scene/SceneLoader.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

// A menu whose buttons, in paging order, load these build indices.
std::string Menu(const std::vector<int>& loads) {
    // The first two buttons go to section A and the rest to B, so three loads put b0 and b1 in A
    // and b2 in B. With two loads B is an empty list.
    std::string objects, first, second;
    for (size_t k = 0; k < loads.size(); ++k) {
        const std::string id = "b" + std::to_string(k);
        std::string& section = k < 2 ? first : second;
        section += (section.empty() ? "\"" : ", \"") + id + "\"";
        // Each button is the child Tile of its own object, so messages name it by the path 'Level
        // 2/Tile' while its button index is 1. The piece starts with a comma because it follows
        // the Menu object in the same list.
        objects += R"(, {"name": "Level )" + std::to_string(k + 1) + R"(", "children": [{"name": "Tile",
            "components": [{"type": "Button", "id": ")" + id +
                   R"(", "onClick": [{"target": "menu", "operation": "LoadLevel", "argument": )" +
                   std::to_string(loads[k]) + "}]}]}]}";
    }
    return R"({"objects": [{"name": "Menu", "components": [{"type": "MainMenuButtons", "id": "menu",
        "levelsSections": [{"sectionName": "A", "levelsButtons": [)" + first + R"(]},
                           {"sectionName": "B", "levelsButtons": [)" + second + "]}]}]}" + objects + "]}";
}

// A level that saves its win as levelCount, with a next-level button or not.
std::string Level(int levelCount, bool next = true) {
    // Without a next level the Button stays but its onClick list is empty, so pressing it does
    // nothing.
    return R"({"objects": [{"name": "Level", "components": [{"type": "GameManager", "id": "gm", "CurrentLevelCount": )" +
           std::to_string(levelCount) + R"(}]}, {"name": "Next", "components": [{"type": "Button", "onClick": [)" +
           (next ? R"({"target": "gm", "operation": "LoadNextLevelButton"})" : "") + "]}]}]}";
}

// A valid scene with an object but no components, hence no GameManager.
const std::string NOT_A_LEVEL = R"({"objects": [{"name": "Garden"}]})";

struct ChainCase {
    std::string name;
    std::vector<std::string> scenes;  // by build index; 0 is the menu
    // Each is searched for as a part of the joined report, and their number must equal the number
    // of problems.
    std::vector<std::string> messages;  // empty: the chain holds
};

// WithParamInterface adds the table row alone; the gtest base class comes through HeadlessWorld,
// which also supplies world().
class UnlockChainTest : public HeadlessWorld, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(UnlockChainTest, NamesEachBreak) {
    UnlockChain chain;
    for (size_t i = 0; i < GetParam().scenes.size(); ++i) {
        const std::string file = "scenes/s" + std::to_string(i) + ".json";
        Scene& scene = world().CreateScene(file, static_cast<int>(i));
        std::vector<std::string> errors;
        // A scene that fails to load ends the case here, before its absence can show up as a
        // broken link.
        ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, file, GetParam().scenes[i], errors))
            << file << ": " << (errors.empty() ? "" : errors[0]);
        // Read has to come before DiscardScene. Problems runs after the last scene is discarded,
        // so it depends on what the chain took in here.
        chain.Read(world(), scene, static_cast<int>(i), file);
        world().DiscardScene(scene);
    }
    const std::vector<std::string> problems = chain.Problems();
    std::string all;
    for (const std::string& p : problems) all += "\n  " + p;
    // The count is checked first: the search below would find the expected messages even among
    // extra problems, so a false alarm shows up in the count.
    ASSERT_EQ(problems.size(), GetParam().messages.size()) << all;
    for (const std::string& m : GetParam().messages) EXPECT_NE(all.find(m), std::string::npos) << m << all;
}

// In a whole chain button k loads build index k + 1, and that level saves k.
// AButtonLoadsALevelOutOfOrder swaps the saved numbers along with the loads: button 1 loads s3,
// which saves 1, so the order is the single break and two messages come, one for each moved
// button.
INSTANTIATE_TEST_SUITE_P(
    Table, UnlockChainTest,
    ::testing::Values(
        ChainCase{"Whole", {Menu({1, 2, 3}), Level(0), Level(1), Level(2)}, {}},
        ChainCase{"AGardenAfterTheLastLevelWhoseNextDoesNothing",
                  {Menu({1, 2, 3}), Level(0), Level(1), Level(2, false), NOT_A_LEVEL},
                  {}},
        ChainCase{"ALevelSavesTheWrongNumber",
                  {Menu({1, 2, 3}), Level(0), Level(2), Level(2)},
                  {"scenes/s2.json: GameManager saves its win as level 2, but it is the menu's button 1 "
                   "('Level 2/Tile'): CurrentLevelCount must be 1"}},
        ChainCase{"AButtonLoadsALevelOutOfOrder",
                  {Menu({1, 3, 2}), Level(0), Level(2), Level(1)},
                  {"level button 'Level 2/Tile' (button 1) loads build index 3; button 1's level belongs at build "
                   "index 2",
                   "level button 'Level 3/Tile' (button 2) loads build index 2; button 2's level belongs at build "
                   "index 3"}},
        ChainCase{"ALevelNoButtonLoads",
                  {Menu({1, 2}), Level(0), Level(1), Level(2)},
                  {"scenes/s3.json: no level button of scenes/s0.json loads it (build index 3), so it never opens"}},
        ChainCase{"AButtonLoadsAScenewithoutALevel",
                  {Menu({1, 2}), Level(0), NOT_A_LEVEL},
                  {"level button 'Level 2/Tile' (button 1) loads build index 2 (scenes/s2.json), which holds no "
                   "GameManager"}},
        ChainCase{"TheLastLevelsNextLoadsTheGarden",
                  {Menu({1, 2, 3}), Level(0), Level(1), Level(2), NOT_A_LEVEL},
                  {"scenes/s3.json: the last level's next-level button would load scenes/s4.json, which is no "
                   "level; it must do nothing here"}}),
    [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace droplet::test
