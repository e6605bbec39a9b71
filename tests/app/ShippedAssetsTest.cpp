// What the droplet command ships in its asset folder: the build list and its
// scenes, the settings, the animator controllers and the sample interface,
// each loaded and run the way the game does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "content/RenderContent.h"
#include "platform/anim/AnimFixture.h"
#include "platform/ads/AdSettings.h"
#include "platform/app/Application.h"
#include "platform/app/EngineSystems.h"
#include "platform/core/JsonText.h"
#include "platform/core/Screen.h"
#include "platform/render/NullRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiSystem.h"
#include "run/GameManager.h"
#include "support/HeadlessWorld.h"
#include "support/engine/SameJson.h"
#include "track/WaterBallCollision.h"
#include "track/WaterBallSpawner.h"

namespace droplet::test {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// ---------------------------------------------------------------- the build list

class ShippedScenesTest : public HeadlessWorld {};

TEST_F(ShippedScenesTest, TheBuildListLoadsEveryScene) {
    std::ifstream in(std::string(DROPLET_TEST_ASSETS) + "/build.json");
    ASSERT_TRUE(in) << "no build.json in " << DROPLET_TEST_ASSETS;
    const auto build = nlohmann::json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    const std::vector<std::string> listed = build.at("scenes").get<std::vector<std::string>>();
    ASSERT_FALSE(listed.empty());

    SceneManager& scenes = world().scenes;
    ASSERT_TRUE(scenes.LoadBuildList(DROPLET_TEST_ASSETS)) << Joined(log().Lines());
    EXPECT_EQ(scenes.sceneCountInBuildSettings(), static_cast<int>(listed.size()));
    EXPECT_EQ(scenes.buildList(), listed);

    for (int i = static_cast<int>(listed.size()) - 1; i >= 0; --i) {
        EXPECT_TRUE(scenes.LoadSceneNow(i)) << listed[i] << Joined(log().Lines());
        EXPECT_EQ(scenes.activeBuildIndex(), i);
        StepFrames(1);
    }
    scenes.LoadScene(static_cast<int>(listed.size()) - 1);
    StepFrames(1);
    EXPECT_EQ(scenes.activeBuildIndex(), static_cast<int>(listed.size()) - 1);
    EXPECT_FALSE(log().Contains("failed to load")) << Joined(log().Lines());
}

// ---------------------------------------------------------------- draw calls

// The shipped scenes drawn through the null device, which counts what a
// window would draw, on a phone-sized screen.
class ShippedDrawCallsTest : public HeadlessWorld {
protected:
    ShippedDrawCallsTest() : renderer(device) {
        RegisterRenderContent();
        Screen::Set(540, 960, 96.0f);
        renderer.Init(DROPLET_TEST_ASSETS);
        AttachDrawing(world(), renderer);
    }
    ~ShippedDrawCallsTest() override { Screen::Set(1080, 1920, 440.0f); }

    NullRenderDevice device;
    Renderer renderer;
};

TEST_F(ShippedDrawCallsTest, TheSampleSceneStaysWithinTheDrawCallBudget) {
    ASSERT_TRUE(LoadSceneFile("scenes/sample_run.json"));
    StepSeconds(2.0f);
    const FrameStats& peak = renderer.peakFrame();
    EXPECT_GT(peak.objects, 10);
    EXPECT_LE(peak.drawCalls, 150);
    // The balls, trees and lane lines share materials: far fewer draws
    // than objects.
    EXPECT_LT(peak.meshBatches * 2, peak.objects);
    EXPECT_EQ(renderer.framesRendered(), 120);
    EXPECT_FALSE(log().Contains("no mesh named"));
    EXPECT_FALSE(log().Contains("no texture named"));
}

// Each level through 8 s of its run: the track, the scenery, the water
// balls, the splashes and flames, and the hazards in play (holes, sliding
// walls and rolling fire balls, what a power-up spawner puts ahead), in some
// levels then the death panel over it all.
class ShippedLevelDrawCallsTest : public ShippedDrawCallsTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedLevelDrawCallsTest, StaysWithinTheDrawCallBudget) {
    ASSERT_TRUE(LoadScene(GetParam()));
    ASSERT_NE(GameManager::Instance.Get(), nullptr) << "build index " << GetParam() << " is a level";
    StepSeconds(8.0f);
    const FrameStats& peak = renderer.peakFrame();
    EXPECT_GT(peak.objects, 200);
    EXPECT_LE(peak.drawCalls, 150);
    EXPECT_LT(peak.meshBatches * 5, peak.objects) << "the level's pieces share meshes and materials";
    EXPECT_FALSE(log().Contains("no mesh named"));
    EXPECT_FALSE(log().Contains("no texture named"));
    EXPECT_FALSE(log().Contains("not Found"));
}

// The levels of the menu's three sections, build indices 1 to 12.
INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelDrawCallsTest, ::testing::Range(1, 13),
                         [](const auto& tested) { return "Level" + std::to_string(tested.param); });

// The generated track: fifteen segments with their pieces and water balls.
TEST_F(ShippedDrawCallsTest, TheGeneratedTrackStaysWithinTheDrawCallBudget) {
    ASSERT_TRUE(LoadSceneFile("scenes/sample_generator.json"));
    StepSeconds(3.0f);
    const FrameStats& peak = renderer.peakFrame();
    EXPECT_GT(peak.objects, 200);
    EXPECT_LE(peak.drawCalls, 150);
    EXPECT_LT(peak.meshBatches * 5, peak.objects) << "the segments' lanes and pieces share meshes and materials";
    EXPECT_FALSE(log().Contains("no mesh named"));
    EXPECT_FALSE(log().Contains("no texture named"));
    EXPECT_FALSE(log().Contains("not Found"));
    EXPECT_FALSE(log().Contains("LevelManager")) << "the generator had something to say";
}

// The main menu with its living backdrop behind the interface: the sky, the
// planet's six baked faces, the jelly mascot, the river and the pond.
TEST_F(ShippedDrawCallsTest, TheMenuWithItsBackdropStaysWithinTheDrawCallBudget) {
    ASSERT_TRUE(LoadScene(0));
    StepSeconds(3.0f);
    const FrameStats& peak = renderer.peakFrame();
    EXPECT_LE(peak.drawCalls, 150);
    EXPECT_GT(peak.triangles, 6 * 63 * 63 * 2) << "the planet's faces are drawn";
    EXPECT_FALSE(log().Contains("cannot load the mesh file"));
    EXPECT_FALSE(log().Contains("no mesh named"));
    EXPECT_FALSE(log().Contains("no texture named"));
}

// ---------------------------------------------------------------- level 1's draws

// Level 1 loaded with a seed. Its later water-ball rows draw whether and how
// many balls they show from the world's generator, which --seed fixes; the
// rows on the way to the target always show all their balls.
class ShippedLevelDrawsTest : public HeadlessWorld {
protected:
    // One character per water ball of the level, in scene order: 1 shown, 0 hidden.
    std::string Shown(uint32_t seed) {
        ResetWorld(seed);
        if (!LoadScene(1)) return "level 1 does not load";
        std::string shown;
        for (const auto& o : world().objects())
            if (o->GetComponent<WaterBallCollision>()) shown += o->activeSelf() ? '1' : '0';
        return shown;
    }
    // The state hash line a headless run of level 1 prints.
    static std::string HeadlessHash(uint32_t seed) {
        Options o;
        o.headless = true;
        o.scene = 1;
        o.frames = 600;
        o.seed = seed;
        o.assets = DROPLET_TEST_ASSETS;
        testing::internal::CaptureStdout();
        EXPECT_EQ(Commands::Headless(o), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        const size_t at = out.find("state hash");
        return at == std::string::npos ? out : out.substr(at);
    }
};

TEST_F(ShippedLevelDrawsTest, TheSeedChoosesTheWaterBallsAndTheSameSeedTheSameOnes) {
    const std::string one = Shown(1), seven = Shown(7), last = Shown(4294967295u);
    ASSERT_GT(one.size(), 40u) << one;
    EXPECT_EQ(Shown(1), one);
    EXPECT_NE(one, seven);
    EXPECT_NE(one, last);
    EXPECT_NE(seven, last);
}

TEST_F(ShippedLevelDrawsTest, AHeadlessRunOfLevelOnePlaysItsSeed) {
    const std::string one = HeadlessHash(1);
    EXPECT_EQ(HeadlessHash(1), one);
    EXPECT_NE(HeadlessHash(7), one);
    EXPECT_NE(HeadlessHash(4294967295u), one);
}

// Whatever the seed, the rows that always show hold the level's target.
TEST_F(ShippedLevelDrawsTest, TheRowsThatAlwaysShowHoldTheTarget) {
    ResetWorld(1);
    ASSERT_TRUE(LoadScene(1));
    const GameManager* gm = world().FindObjectOfType<GameManager>();
    ASSERT_NE(gm, nullptr);
    int always = 0, drawn = 0;
    for (const WaterBallSpawner* row : world().FindObjectsOfType<WaterBallSpawner>()) {
        if (row->forSpawnAll && row->chanceToSpawn >= 2.0f)
            always += row->maxBalls - 1;
        else
            ++drawn;
    }
    EXPECT_GE(always, gm->ballsCollectedToWin);
    EXPECT_GT(drawn, 0) << "no row of level 1 draws from the seed";
}

// ---------------------------------------------------------------- every JSON file

// The game's own reader builds each shipped document as the JSON library
// does, value for value and type for type.
TEST(ShippedJsonTest, EveryFileReadsAsTheLibraryReadsIt) {
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DROPLET_TEST_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(expected.is_discarded());
        nlohmann::json read;
        std::string error;
        ASSERT_TRUE(JsonText::Parse(text, read, error)) << error;
        EXPECT_TRUE(SameJson(read, expected));
        ++files;
    }
    EXPECT_GT(files, 0) << "no JSON files in " << DROPLET_TEST_ASSETS;
}

// ---------------------------------------------------------------- settings

TEST(ShippedSettingsTest, TheSettingsLoadAndEveryListedHostOpens) {
    LogCapture log;
    EXPECT_TRUE(Application::LoadSettings(DROPLET_TEST_ASSETS));
    EXPECT_FALSE(Application::allowedLinkHosts().empty());
    for (const auto& host : Application::allowedLinkHosts()) {
        std::string opened, reason;
        EXPECT_TRUE(Application::CheckLink("https://" + host + "/", opened, reason)) << host << ": " << reason;
    }
    EXPECT_TRUE(log.Lines().empty());
    Application::SetAllowedLinkHosts({});
}

TEST(ShippedSettingsTest, TheAdSettingsLoadWholeWithTheirOwnPromotions) {
    LogCapture log;
    EXPECT_TRUE(AdSettings::Load(DROPLET_TEST_ASSETS));
    const AdSettings& ads = AdSettings::Current();
    EXPECT_FALSE(ads.appId.empty());
    EXPECT_NE(ads.bannerId, ads.interstitialId);
    EXPECT_NE(ads.interstitialId, ads.rewardedVideoId);
    EXPECT_GT(ads.house.fillRate, 0.0f);
    EXPECT_GT(ads.house.latencySeconds, 0.0f);  // handlers are attached after a load starts
    EXPECT_GE(ads.house.promotions.size(), 2u);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    AdSettings::Current() = AdSettings{};
}

// ---------------------------------------------------------------- animators

class ShippedAnimatorsTest : public AnimFixture {};

TEST_F(ShippedAnimatorsTest, EveryControllerParses) {
    const std::filesystem::path folder = std::filesystem::path(DROPLET_TEST_ASSETS) / "animators";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string relative = "animators/" + entry.path().filename().string();
        EXPECT_NE(AnimatorController::Load(DROPLET_TEST_ASSETS, relative), nullptr) << relative;
    }
    EXPECT_GT(files, 0);
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front();
}

TEST_F(ShippedAnimatorsTest, ThePanelAndLabelControllersPlay) {
    ASSERT_NE(AnimatorController::Load(DROPLET_TEST_ASSETS, "animators/panel.json"), nullptr);
    ASSERT_NE(AnimatorController::Load(DROPLET_TEST_ASSETS, "animators/label_pop.json"), nullptr);
    world().scenes.LoadBuildList(DROPLET_TEST_ASSETS);

    GameObject* menu = Make("PauseMenu");
    GameObject* panel = Make("Panel", menu);
    Animator* slide = Animate(menu, "animators/panel.json");
    GameObject* label = Make("Score");
    Animator* pop = Animate(label, "animators/label_pop.json");
    StepFrames(1);
    EXPECT_FALSE(panel->activeSelf());

    slide->SetBool("Shown", true);
    pop->SetTrigger("Pop");
    StepSeconds(0.1f);
    EXPECT_EQ(pop->GetCurrentStateName(), "Pop");
    EXPECT_GT(label->transform().localScale().x, 1.2f);
    StepSeconds(0.5f);
    EXPECT_EQ(Position(panel), Vec3(0, 0, 0));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(pop->GetCurrentStateName(), "Idle");
    EXPECT_EQ(label->transform().localScale(), Vec3(1, 1, 1));

    slide->SetBool("Shown", false);
    StepSeconds(0.5f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front();
}

// ---------------------------------------------------------------- the sample interface

class ShippedInterfaceTest : public UiFixture {};

TEST_F(ShippedInterfaceTest, TheSampleInterfaceLoadsAndWorks) {
    std::vector<std::string> errors;
    Scene& scene = world().CreateScene("sample_ui", -1);
    ASSERT_TRUE(SceneLoader::LoadFile(world(), scene, DROPLET_TEST_ASSETS, "scenes/sample_ui.json", errors))
        << Joined(errors);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
    world().ActivateScene(scene);
    StepFrames(1);
    auto on = [this](const std::string& name) { return world().Find(name); };
    ASSERT_TRUE(on("Volume") && on("Music") && on("Reset"));
    auto* volume = on("Volume")->GetComponent<Slider>();
    auto* music = on("Music")->GetComponent<Toggle>();
    auto* reset = on("Reset")->GetComponent<Button>();
    ASSERT_TRUE(volume && music && reset);

    UiDrawList list;
    UiSystem::BuildDrawList(world(), list);
    int texts = 0;
    for (const UiDrawItem& item : list.items) texts += item.kind == UiDrawItem::Kind::Text ? 1 : 0;
    EXPECT_GE(texts, 4);
    EXPECT_NEAR(volume->fillRect->screenRect().width(), 0.7f * 800, 1e-3f);

    // Drag the volume to the left end and switch the music off...
    UiRect bar = volume->gameObject().GetComponent<RectTransform>()->screenRect();
    Press({bar.min.x + 1, bar.center().y});
    Release({bar.min.x - 50, bar.center().y});
    EXPECT_NEAR(volume->value, 0.0f, 1e-3f);
    Click(music->gameObject().GetComponent<RectTransform>()->screenRect().center());
    EXPECT_FALSE(music->isOn);
    // ...then the button puts both back.
    Click(reset->gameObject().GetComponent<RectTransform>()->screenRect().center());
    EXPECT_NEAR(volume->value, 0.5f, 1e-3f);
    EXPECT_TRUE(music->isOn);
}

}  // namespace
}  // namespace droplet::test
