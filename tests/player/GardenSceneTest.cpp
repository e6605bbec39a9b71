#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/input/InputFixture.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/ui/OnScreenStick.h"
#include "player/CameraControl.h"
#include "player/Motor.h"

namespace droplet::test {
namespace {

const std::string GARDEN = "scenes/garden.json";

// The shipped garden (assets/scenes/garden.json), reached by its file: its
// place in the build list is wherever the levels leave it.
class GardenSceneTest : public InputFixture {
protected:
    void SetUp() override { ASSERT_TRUE(world().scenes.LoadBuildList(DROPLET_TEST_ASSETS)); }

    // What the garden wrote to the log; the test leaves out the app's
    // synthesised sounds (music), which the garden's audio names.
    std::vector<std::string> GardenLines() {
        std::vector<std::string> out;
        for (const std::string& line : log().Lines())
            if (line.find("no audio clip named") == std::string::npos) out.push_back(line);
        return out;
    }

    int GardenIndex() {
        const auto& build = world().scenes.buildList();
        return static_cast<int>(std::find(build.begin(), build.end(), GARDEN) - build.begin());
    }

    // The garden's file with the top-level objects of those names taken out
    // (and the camera's target with the droplet).
    bool LoadGardenWithout(const std::string& name) {
        std::string text, error;
        if (!Files::ReadText(std::string(DROPLET_TEST_ASSETS) + "/" + GARDEN, SceneLoader::MAX_FILE_BYTES, "MAX_FILE_BYTES", text,
                             error))
            return false;
        nlohmann::json scene = nlohmann::json::parse(text, nullptr, false);
        auto& objects = scene["objects"];
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&](const nlohmann::json& o) { return o.value("name", "") == name; }),
                      objects.end());
        for (auto& o : objects) {
            if (name != "Droplet" || !o.contains("components")) continue;
            for (auto& c : o["components"])
                if (c.value("type", "") == "CameraControl") c.erase("lookAt");
        }
        Scene& garden = world().CreateScene("garden", -1);
        std::vector<std::string> errors;
        const bool loaded = SceneLoader::LoadText(world(), garden, DROPLET_TEST_ASSETS, GARDEN, scene.dump(), errors);
        for (const std::string& e : errors) ADD_FAILURE() << e;
        if (!loaded) return false;
        world().ActivateScene(garden);
        return true;
    }
};

TEST_F(GardenSceneTest, TheGardenComesAfterTheLevelsAndHoldsTheFreeWalk) {
    ASSERT_LT(GardenIndex(), world().scenes.sceneCountInBuildSettings());
    EXPECT_GE(GardenIndex(), 3) << "after the menu and the levels";
    ASSERT_TRUE(world().scenes.LoadSceneNow(GardenIndex()));
    StepFrames(2);
    EXPECT_TRUE(GardenLines().empty()) << GardenLines().front();

    GameObject* droplet = world().FindWithTag("Player");
    ASSERT_NE(droplet, nullptr);
    auto* motor = droplet->GetComponent<Motor>();
    ASSERT_NE(motor, nullptr);
    EXPECT_NE(motor->controller.Get(), nullptr);
    Camera* camera = Camera::main(world());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(motor->cameraTransform.Get(), &camera->gameObject());
    auto* orbit = camera->gameObject().GetComponent<CameraControl>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(orbit->lookAt.Get(), droplet);
    EXPECT_TRUE(orbit->dragToOrbit);
    const auto sticks = world().FindObjectsOfType<OnScreenStick>();
    ASSERT_EQ(sticks.size(), 1u);
    EXPECT_EQ(sticks[0]->horizontalAxis, "Horizontal");
    EXPECT_EQ(sticks[0]->verticalAxis, "Vertical");

    // Run straight at the trunk of the tree at (-5, 7) from 5 units short
    // of it: the droplet stops against it, never through it, at its height.
    droplet->transform().SetPosition(Vec3(-5, 0.02f, 2));
    input.Key(KeyCode::LeftShift, true);
    input.Key(KeyCode::W, true);
    StepSeconds(2.0f);
    const Vec3 at = droplet->transform().position();
    EXPECT_NEAR(at.x, -5.0f, 1e-3f);
    EXPECT_NEAR(at.y, 0.02f, 1e-4f);
    EXPECT_NEAR(at.z, 7.0f - 0.4f - 0.5f, 0.1f) << "the trunk's radius and the droplet's short of it";
    input.Key(KeyCode::W, false);
    input.Key(KeyCode::LeftShift, false);
    input.SetAxis("Horizontal", 0);
    input.SetAxis("Vertical", 0);

    input.Key(KeyCode::Escape, true);
    StepSeconds(1.0f);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 0);
}

// Without its camera the droplet walks in world axes; without the droplet
// the camera stays where it is: one log line each, and no crash.
TEST_F(GardenSceneTest, AGardenWithoutItsCameraOrItsDropletSaysSoOnce) {
    struct Case {
        const char* without;
        const char* line;
    } cases[] = {
        {"Main Camera", "Motor on 'Droplet': no main camera"},
        {"Droplet", "CameraControl on 'Main Camera': nothing to orbit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.without);
        ResetInputWorld();
        ASSERT_TRUE(world().scenes.LoadBuildList(DROPLET_TEST_ASSETS));
        log().Clear();
        ASSERT_TRUE(LoadGardenWithout(c.without));
        input.Key(KeyCode::W, true);
        StepSeconds(2.0f);
        input.Key(KeyCode::W, false);
        StepFrames(2);
        EXPECT_EQ(GardenLines().size(), 1u);
        EXPECT_EQ(log().Count(c.line), 1);
        if (GameObject* droplet = world().FindWithTag("Player")) {
            EXPECT_GT(droplet->transform().position().z, 1.0f);
        }
        if (Camera* camera = Camera::main(world())) {
            EXPECT_EQ(camera->transform().position(), Vec3(0, 5, -5));
        }
    }
}

}  // namespace
}  // namespace droplet::test
