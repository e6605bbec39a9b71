/*
 * Builds scene texts that pass the scene checks, breaks them case by case, and compares the
 * problems that SceneChecks::Check reports. Level, Generator and Menu return JSON whose parameters
 * are the places to break; the text goes through the scene loader into a headless world, and the
 * loaded scene then goes to the checks. Levels and menus have separate tables of cases, and
 * another test goes through the game's sound recipes one by one. The build list, and for menus the
 * allowed hosts and links, must be set before the checks run, because results depend on them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/SceneChecks.h"
#include "content/SoundSynth.h"
#include "platform/app/Application.h"
#include "platform/scene/SceneLoader.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

// A level that satisfies every check; each case breaks one thing. Its
// audio table holds every sound of the game but the one left out.
std::string Level(const std::string& playerTag = "Player", const std::string& groundTag = "ground",
                  int target = 5, const std::string& leftOut = "", const std::string& extra = "") {
    // This first entry stands outside the loop so that each recipe can add itself with a leading
    // comma, and the list stays valid JSON whichever one is left out.
    std::string sounds = R"({"clipName": "bell"})";
    // Names come from the game's recipes, so a sound added there enters the good level without a
    // change here.
    for (const SoundRecipe& sound : SoundSynth::Recipes())
        if (sound.name != leftOut) sounds += std::string(R"(, {"clipName": ")") + sound.name + R"("})";
    // extra is pasted straight after the last object, so it must begin with a comma. The id runner
    // is what the spawner cases name as playerTransform; a changed player tag leaves that
    // reference intact.
    return R"({"objects": [
        {"name": "Game", "components": [{"type": "GameManager", "ballsCollectedToWin": )" + std::to_string(target) +
           R"(}, {"type": "Timer", "timeLeft": 30}]},
        {"id": "runner", "name": "Runner", "tag": ")" + playerTag + R"(", "components": [{"type": "CharacterController"}, {"type": "PlayerMotor"}]},
        {"name": "Track", "tag": ")" + groundTag + R"(", "components": [{"type": "SceneGroundManager"}]},
        {"name": "Audio", "components": [{"type": "AudioManager", "soundClips": [)" + sounds + R"(]}]})" + extra +
           "]}";
}

// A segment generator (its fields as given) beside one ordinary template
// ("Plain", with the given Segment fields and spawn points), one transition
// ("Bend") and one clay-wall piece ("Wall", with the given Piece fields),
// each an inactive object of the scene.
const char* const GOOD_LISTS =
    R"("SHOW_COLLIDER": false, "clayWall": ["wall"], "availableSegments": ["plain"], "availableTransition": ["bend"])";
// Its pieceType must match both the clayWall list and the Piece template in Generator; the cases
// break one side of that match at a time.
const char* const WALL_POINT = R"({"name": "Wall point", "components": [{"type": "PieceSpawner", "pieceType": "clayWall"}]})";

// Returns text with a leading comma, ready to serve as Level's extra. The ids plain, bend and wall
// are what the lists in GOOD_LISTS refer to, so a replacement for fields must use the same ids or
// leave a list out.
std::string Generator(const std::string& fields = GOOD_LISTS, const std::string& segment = R"("length": 10)",
                      const std::string& point = WALL_POINT,
                      const std::string& piece = R"("pieceType": "clayWall", "visualIndex": 0)") {
    return R"(, {"name": "Gen", "components": [{"type": "LevelManager", )" + fields + R"(}]},
        {"id": "plain", "name": "Plain", "active": false, "components": [{"type": "Segment", )" + segment +
           R"(}], "children": [)" + point + R"(]},
        {"id": "bend", "name": "Bend", "active": false, "components": [{"type": "Segment", "transition": true, "length": 5}]},
        {"id": "wall", "name": "Wall", "active": false, "components": [{"type": "Piece", )" + piece + "}]}";
}

// name becomes part of the test's name through the last argument of the table, so it must be
// unique and made of letters, digits or underscores. message is a part of the expected text, not
// the whole.
struct CheckCase {
    std::string name;
    std::string scene;
    std::string message;  // empty: no problem expected
};

class SceneChecksTest : public HeadlessWorld, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SceneChecksTest, NamesEachProblem) {
    // SceneLink targets are looked up in this list too, and a link outside it is a problem of its
    // own.
    ASSERT_TRUE(world().scenes.LoadBuildList(DROPLET_TEST_ASSETS));  // where mesh files are looked for
    Scene& scene = world().CreateScene("level", 1);
    std::vector<std::string> errors;
    // The text must load without trouble first: the loader and the checks write into the same
    // errors vector, and a loader error would be taken for a check's.
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "level.json", GetParam().scene, errors))
        << (errors.empty() ? "" : errors[0]);
    SceneChecks::Check(world(), scene, "level.json", errors);
    if (GetParam().message.empty()) {
        EXPECT_TRUE(errors.empty()) << errors[0];
        return;
    }
    ASSERT_FALSE(errors.empty());
    bool found = false;
    // Looks through all problems, since one broken thing may upset several checks and their order
    // is not part of the test.
    for (auto& e : errors) found = found || e.find(GetParam().message) != std::string::npos;
    EXPECT_TRUE(found) << errors[0];
    // rfind with position 0 can match only at the start, so this tells whether the problem begins
    // with the file name.
    EXPECT_EQ(errors[0].rfind("level.json: ", 0), 0u) << errors[0];
}

// Pairs of cases mark where a rule begins: minForce 900 over maxForce 850 is a problem but 700 and
// 700 is not, and timeToSpawn 0 is refused while 0.5 passes. A trigger on a child does not serve a
// HoleScript; it must be on the same object. ShortGroup wants five balls and has one child, and
// asks only that the group is named. The last two cases also leave out the button sound, so more
// than one problem is expected and the search through all of them matters.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneChecksTest,
    ::testing::Values(
        CheckCase{"Good", Level(), ""},
        CheckCase{"GoodScenery", Level("Player", "ground", 5, "", R"(,
            {"name": "Dome", "components": [{"type": "HalfSphereSkyboxRotator"}]},
            {"name": "Blob", "components": [{"type": "MeshRenderer", "material": {"shader": "Jelly"}}, {"type": "JellyClickReciveir"}]},
            {"name": "Face", "components": [{"type": "MeshFilter", "mesh": "meshes/planet/up.mesh"}]})"), ""},
        CheckCase{"DomeWithoutPlayer", Level("Untagged", "ground", 5, "", R"(,
            {"name": "Dome", "components": [{"type": "HalfSphereSkyboxRotator"}]})"),
                  "HalfSphereSkyboxRotator on 'Dome': no object tagged \"Player\""},
        CheckCase{"JellyWithoutJellyMaterial", Level("Player", "ground", 5, "", R"(,
            {"name": "Blob", "components": [{"type": "MeshRenderer"}, {"type": "JellyClickReciveir"}]})"),
                  "JellyClickReciveir on 'Blob': its object needs a MeshRenderer whose material's shader is Jelly"},
        CheckCase{"MissingMeshFile", Level("Player", "ground", 5, "", R"(,
            {"name": "Face", "components": [{"type": "MeshFilter", "mesh": "meshes/planet/gone.mesh"}]})"),
                  "MeshFilter on 'Face': the mesh file 'meshes/planet/gone.mesh' does not load"},
        CheckCase{"NoPlayer", Level("Untagged"), "a level needs an object tagged \"Player\""},
        CheckCase{"NoGround", Level("Player", "Untagged"), "a level needs an object tagged \"ground\""},
        CheckCase{"NegativeTarget", Level("Player", "ground", -1), "ballsCollectedToWin is -1; it must be 0 or more"},
        CheckCase{"MissingSound", Level("Player", "ground", 5, "button"), "has no sound named \"button\""},
        CheckCase{"ShortGroup",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "Group", "components": [{"type": "WaterBallSpawner", "maxBalls": 5}],
                             "children": [{"name": "b1"}]})"),
                  "Group"},
        CheckCase{"SpawnerWithoutTemplates",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "PowerUps", "components": [{"type": "PowerUpSpawningManager",
                             "playerTransform": "runner"}]})"),
                  "PowerUpSpawningManager on 'PowerUps': powerUpPrefaps is empty"},
        CheckCase{"SpawnerWithoutPlayer",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "PowerUps", "components": [{"type": "PowerUpSpawningManager",
                             "powerUpPrefaps": ["pit"]}]}, {"id": "pit", "name": "Pit", "tag": "hole"})"),
                  "PowerUpSpawningManager on 'PowerUps': no playerTransform"},
        CheckCase{"SpawnerThatNeverWaits",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "PowerUps", "components": [{"type": "PowerUpSpawningManager",
                             "powerUpPrefaps": ["pit"], "playerTransform": "runner", "timeToSpawn": 0}]},
                             {"id": "pit", "name": "Pit", "tag": "hole"})"),
                  "PowerUpSpawningManager on 'PowerUps': timeToSpawn is 0; it must be above 0"},
        CheckCase{"GoodSpawner",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "PowerUps", "components": [{"type": "PowerUpSpawningManager",
                             "powerUpPrefaps": ["pit"], "playerTransform": "runner", "timeToSpawn": 0.5}]},
                             {"id": "pit", "name": "Pit", "tag": "hole"})"),
                  ""},
        CheckCase{"ExplosionForcesUpsideDown",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "Rubble", "children": [{"name": "Shards", "components": [
                             {"type": "ExplosionScript", "minForce": 900, "maxForce": 850}]}]})"),
                  "ExplosionScript on 'Rubble/Shards': minForce 900 is above maxForce 850"},
        CheckCase{"EqualExplosionForces",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "Rubble", "components": [{"type": "ExplosionScript", "minForce": 700, "maxForce": 700}]})"),
                  ""},
        CheckCase{"SceneLinkOutOfTheBuild",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "Door", "components": [{"type": "SceneLink", "scene": "scenes/nowhere.json"}]})"),
                  "SceneLink on 'Door': 'scenes/nowhere.json' is not in the build list"},
        CheckCase{"HoleWithoutTrigger",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "Track", "children": [{"name": "Hole", "components": [
                             {"type": "SphereCollider"}, {"type": "HoleScript"}]}]})"),
                  "HoleScript on 'Track/Hole': no trigger collider on its object; the player cannot fall in"},
        CheckCase{"HoleWithTriggerOnAChild",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "Hole", "components": [{"type": "HoleScript"}],
                             "children": [{"name": "Volume", "components": [{"type": "SphereCollider", "isTrigger": true}]}]})"),
                  "HoleScript on 'Hole': no trigger collider on its object"},
        CheckCase{"GoodHole",
                  Level("Player", "ground", 5, "",
                        R"(, {"name": "Hole", "components": [{"type": "SphereCollider", "isTrigger": true}, {"type": "HoleScript"}]})"),
                  ""},
        CheckCase{"GoodGenerator", Level("Player", "ground", 5, "", Generator()), ""},
        CheckCase{"GeneratorWithoutOrdinaryTemplates",
                  Level("Player", "ground", 5, "",
                        Generator(R"("SHOW_COLLIDER": false, "clayWall": ["wall"], "availableTransition": ["bend"])")),
                  "LevelManager on 'Gen': availableSegments is empty"},
        CheckCase{"GeneratorWithoutTransitions",
                  Level("Player", "ground", 5, "",
                        Generator(R"("SHOW_COLLIDER": false, "clayWall": ["wall"], "availableSegments": ["plain"])")),
                  "LevelManager on 'Gen': availableTransition is empty"},
        CheckCase{"SpawnPointOfKindNone",
                  Level("Player", "ground", 5, "",
                        Generator(GOOD_LISTS, R"("length": 10)", R"({"name": "Odd point", "components": [{"type": "PieceSpawner"}]})")),
                  "LevelManager on 'Gen': availableSegments 0 ('Plain'), spawn point 'Odd point': its pieceType is none"},
        CheckCase{"SpawnPointWithoutPieces",
                  Level("Player", "ground", 5, "",
                        Generator(R"("SHOW_COLLIDER": false, "availableSegments": ["plain"], "availableTransition": ["bend"])")),
                  "spawn point 'Wall point': takes clayWall, but the clayWall list is empty"},
        CheckCase{"SegmentOfLengthZero",
                  Level("Player", "ground", 5, "", Generator(GOOD_LISTS, R"("length": 0)")),
                  "LevelManager on 'Gen': availableSegments 0 ('Plain'): length is 0; it must be above 0"},
        CheckCase{"SpawnPointMarkersShowing",
                  Level("Player", "ground", 5, "",
                        Generator(R"("clayWall": ["wall"], "availableSegments": ["plain"], "availableTransition": ["bend"])")),
                  "LevelManager on 'Gen': SHOW_COLLIDER is on"},
        CheckCase{"PieceOutOfItsPlace",
                  Level("Player", "ground", 5, "",
                        Generator(GOOD_LISTS, R"("length": 10)", WALL_POINT, R"("pieceType": "clayWall", "visualIndex": 2)")),
                  "LevelManager on 'Gen': clayWall 0 ('Wall') has pieceType clayWall and visualIndex 2"},
        CheckCase{"SecondAdManager",
                  Level("Player", "ground", 5, "button",
                        R"(, {"name": "Ad Copy", "components": [{"type": "AdManager"}]})"),
                  "'Ad Copy' holds a second AdManager"},
        CheckCase{"SecondProgressStore",
                  Level("Player", "ground", 5, "button", R"(, {"prefab": "prefabs/services.json"})"),
                  "'Services' holds a second PlayerProgressManager"}),
    [](const auto& tested) { return tested.param.name; });

// The sounds a level must hold come from the game's sound table: each one a
// level plays is missed when it is left out, and no other.
class LevelSoundsTest : public HeadlessWorld {};

// Leaves out one recipe at a time, so each round shows whether the check misses exactly that sound
// and stays silent for sounds that levels do not play.
TEST_F(LevelSoundsTest, ALevelNeedsEverySoundOfTheTableThatALevelPlays) {
    // Counts the rounds that took the strict branch; without a single one the test would pass
    // without testing any level sound, which the last line rules out.
    int levelSounds = 0;
    for (const SoundRecipe& sound : SoundSynth::Recipes()) {
        SCOPED_TRACE(sound.name);
        Scene& scene = world().CreateScene("level", 1);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "level.json",
                                          Level("Player", "ground", 5, sound.name), errors));
        SceneChecks::Check(world(), scene, "level.json", errors);
        // The next round creates a scene of the same name, so this one goes first, before an
        // ASSERT can end the test. The errors are strings of their own and stay valid.
        world().DiscardScene(scene);
        const std::string missed = std::string("has no sound named \"") + sound.name + "\"";
        if (sound.playedInLevels) {
            ++levelSounds;
            // One error and no more: the rest of the level is good, and the absent sound must not
            // be reported twice.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(missed), std::string::npos) << errors[0];
        } else {
            EXPECT_TRUE(errors.empty()) << errors[0];
        }
    }
    EXPECT_GT(levelSounds, 0);
}

// A main menu whose sections and link settings satisfy every check; each
// case breaks one thing. The build is the shipped one: the menu and the levels.
std::string Menu(const std::string& sections) {
    // All three buttons are present in each menu, but a section has to list one for it to be
    // judged: the good case passes with Far in the scene, although its argument 999 is past the
    // end of the build.
    return R"({"objects": [
        {"name": "Menu", "components": [{"type": "MainMenuButtons", "id": "menu", "levelsSections": [)" + sections +
           R"(]}]},
        {"name": "One", "components": [{"type": "Button", "id": "one",
           "onClick": [{"target": "menu", "operation": "LoadLevel", "argument": 1}]}]},
        {"name": "Far", "components": [{"type": "Button", "id": "far",
           "onClick": [{"target": "menu", "operation": "LoadLevel", "argument": 999}]}]},
        {"name": "Mute", "components": [{"type": "Button", "id": "mute"}]}
    ]})";
}

// A full set of links that passes the menu check: each address is https and uses the host that the
// test puts on the allow-list. The link cases change or drop one entry.
const std::map<std::string, std::string> GOOD_LINKS{{"storePage", "https://ok.example/s"},
                                                   {"socialPage", "https://ok.example/f"},
                                                   {"microblogPage", "https://ok.example/t"},
                                                   {"videoChannel", "https://ok.example/v"}};

// Unlike a CheckCase it carries links, because the menu check reads settings from Application as
// well as the scene.
struct MenuCase {
    std::string name;
    std::string sections;
    std::map<std::string, std::string> links;
    std::string message;  // empty: no problem expected
};

class MenuChecksTest : public HeadlessWorld, public ::testing::WithParamInterface<MenuCase> {
protected:
    // Links and hosts are static settings of Application and outlive the test, so they are emptied
    // for the tests that follow.
    void TearDown() override {
        Application::SetAllowedLinkHosts({});
        Application::SetLinks({});
    }
};

TEST_P(MenuChecksTest, NamesEachProblem) {
    ASSERT_TRUE(world().scenes.LoadBuildList(DROPLET_TEST_ASSETS));
    // Set for each case before the check, since a link's host is judged against this list.
    Application::SetAllowedLinkHosts({"ok.example"});
    Application::SetLinks(GetParam().links);
    Scene& scene = world().CreateScene("menu", 0);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "menu.json", Menu(GetParam().sections), errors))
        << (errors.empty() ? "" : errors[0]);
    SceneChecks::Check(world(), scene, "menu.json", errors);
    if (GetParam().message.empty()) {
        EXPECT_TRUE(errors.empty()) << errors[0];
        return;
    }
    // Stricter than the level cases: one broken setting must give exactly one problem, so a check
    // that reports it twice, or upsets another check, fails here.
    ASSERT_EQ(errors.size(), 1u) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().message), std::string::npos) << errors[0];
    // The problem must open with the file, the component type and the object's name, so that a
    // reader of the message can find the menu.
    EXPECT_EQ(errors[0].rfind("menu.json: MainMenuButtons on 'Menu': ", 0), 0u) << errors[0];
}

std::map<std::string, std::string> With(const std::string& name, const std::string& url) {
    // A copy, so the shared table stays as it is for the other cases. The assignment below
    // replaces a known name or adds a new one.
    auto links = GOOD_LINKS;
    links[name] = url;
    return links;
}

// Sections are numbered from 0: in SectionWithoutButtons the first is good and the empty one is
// reported as section 1. The link cases cover three separate problems: a host off the list, an
// http address on an allowed host, and a name absent from the map. ButtonOutOfRange stops its
// expected text before the build's size, so adding a level does not break it.
INSTANTIATE_TEST_SUITE_P(
    Table, MenuChecksTest,
    ::testing::Values(
        MenuCase{"Good", R"({"sectionName": "A", "levelsButtons": ["one"]})", GOOD_LINKS, ""},
        MenuCase{"ButtonOutOfRange", R"({"sectionName": "A", "levelsButtons": ["one", "far"]})", GOOD_LINKS,
                 "section 0 (\"A\"), level button 'Far' loads build index 999, out of range (the build has "},
        MenuCase{"SectionWithoutButtons",
                 R"({"sectionName": "A", "levelsButtons": ["one"]}, {"sectionName": "Empty", "levelsButtons": []})",
                 GOOD_LINKS, "section 1 (\"Empty\") has no level buttons"},
        MenuCase{"ButtonThatLoadsNothing", R"({"sectionName": "A", "levelsButtons": ["mute"]})", GOOD_LINKS,
                 "level button 'Mute' has no LoadLevel binding"},
        MenuCase{"LinkOffTheAllowList", R"({"sectionName": "A", "levelsButtons": ["one"]})",
                 With("videoChannel", "https://elsewhere.example/v"),
                 "the social link \"videoChannel\" (https://elsewhere.example/v) does not open: the host "
                 "elsewhere.example is not on the allow-list"},
        MenuCase{"LinkThatIsNotHttps", R"({"sectionName": "A", "levelsButtons": ["one"]})",
                 With("storePage", "http://ok.example/s"), "only https:// addresses open"},
        MenuCase{"LinkMissing", R"({"sectionName": "A", "levelsButtons": ["one"]})",
                 std::map<std::string, std::string>{{"storePage", "https://ok.example/s"},
                                                    {"socialPage", "https://ok.example/f"},
                                                    {"microblogPage", "https://ok.example/t"}},
                 "the social link \"videoChannel\" is not among the links of settings.json"}),
    [](const auto& tested) { return tested.param.name; });

}  // namespace
}  // namespace droplet::test
