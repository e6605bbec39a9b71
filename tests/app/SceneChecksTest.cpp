#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneChecks.h"
#include "platform/scene/SceneLoader.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

// A level that satisfies every check; each case breaks one thing.
std::string Level(const std::string& playerTag = "Player", const std::string& groundTag = "ground",
                  int target = 5, const std::string& lastSound = "button", const std::string& extra = "") {
    std::string sounds;
    for (const char* n : {"water", "brick", "win", "progress", "time", "jump", "impact", "slide", "fire"})
        sounds += std::string(R"({"clipName": ")") + n + R"("},)";
    sounds += R"({"clipName": ")" + lastSound + R"("})";
    return R"({"objects": [
        {"name": "Game", "components": [{"type": "GameManager", "ballsCollectedToWin": )" + std::to_string(target) +
           R"(}, {"type": "Timer", "timeLeft": 30}]},
        {"name": "Runner", "tag": ")" + playerTag + R"(", "components": [{"type": "CharacterController"}, {"type": "PlayerMotor"}]},
        {"name": "Track", "tag": ")" + groundTag + R"(", "components": [{"type": "SceneGroundManager"}]},
        {"name": "Audio", "components": [{"type": "AudioManager", "soundClips": [)" + sounds + R"(]}]})" + extra +
           "]}";
}

struct CheckCase {
    std::string name;
    std::string scene;
    std::string message;  // empty: no problem expected
};

class SceneChecksTest : public HeadlessWorld, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SceneChecksTest, NamesEachProblem) {
    Scene& scene = world().CreateScene("level", 1);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "level.json", GetParam().scene, errors))
        << (errors.empty() ? "" : errors[0]);
    SceneChecks::Check(world(), scene, "level.json", errors);
    if (GetParam().message.empty()) {
        EXPECT_TRUE(errors.empty()) << errors[0];
        return;
    }
    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (auto& e : errors) found = found || e.find(GetParam().message) != std::string::npos;
    EXPECT_TRUE(found) << errors[0];
    EXPECT_EQ(errors[0].rfind("level.json: ", 0), 0u) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneChecksTest,
    ::testing::Values(
        CheckCase{"Good", Level(), ""},
        CheckCase{"NoPlayer", Level("Untagged"), "a level needs an object tagged \"Player\""},
        CheckCase{"NoGround", Level("Player", "Untagged"), "a level needs an object tagged \"ground\""},
        CheckCase{"NegativeTarget", Level("Player", "ground", -1), "ballsCollectedToWin is -1; it must be 0 or more"},
        CheckCase{"MissingSound", Level("Player", "ground", 5, "bell"), "has no sound named \"button\""},
        CheckCase{"ShortGroup",
                  Level("Player", "ground", 5, "button",
                        R"(, {"name": "Group", "components": [{"type": "WaterBallSpawner", "maxBalls": 5}],
                             "children": [{"name": "b1"}]})"),
                  "Group"},
        CheckCase{"SecondAdManager",
                  Level("Player", "ground", 5, "button",
                        R"(, {"name": "Ad Copy", "components": [{"type": "AdManager"}]})"),
                  "'Ad Copy' holds a second AdManager"},
        CheckCase{"SecondProgressStore",
                  Level("Player", "ground", 5, "button", R"(, {"prefab": "prefabs/services.json"})"),
                  "'Services' holds a second PlayerProgressManager"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace droplet::test
