// The segment templates the game ships (assets/prefabs/segments, and the
// frost section's copies in prefabs/sections/frost_segments): each one's
// surfaces stand at the heights it declares, raised lanes begin with a face
// the player crashes into, and the player runs up ramps, along raised lanes
// and jumps onto them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/SceneChecks.h"
#include "platform/input/InputFixture.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "player/MobileInput.h"
#include "player/PlayerMotor.h"
#include "track/Segment.h"

namespace droplet::test {
namespace {

constexpr int GROUND_LAYER = 11;

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// Segment template instances laid out by the test, in a world that reads
// scripted input, with the game's real asset folder.
class SegmentTemplatesTest : public InputFixture {
protected:
    // Loads the objects (JSON text of an "objects" array's entries) as the
    // active scene and runs one frame, so colliders are in place.
    void LoadObjects(const std::string& objects) {
        ASSERT_TRUE(world().scenes.LoadBuildList(DROPLET_TEST_ASSETS));
        Scene& scene = world().CreateScene("track", -1);
        std::vector<std::string> errors;
        ASSERT_TRUE(SceneLoader::LoadText(world(), scene, DROPLET_TEST_ASSETS, "track.json",
                                          "{\"objects\": [" + objects + "]}", errors))
            << Joined(errors);
        ASSERT_TRUE(errors.empty()) << Joined(errors);
        world().ActivateScene(scene);
        StepFrames(1);
    }

    static std::string Instance(const std::string& prefab, float z) {
        return R"({"prefab": ")" + prefab + R"(", "transform": {"position": [0, 0, )" + std::to_string(z) + "]}}";
    }

    // Height of the ground's surface at (x, z), or nothing.
    std::optional<float> SurfaceAt(float x, float z) {
        auto hit = Physics::Raycast(world(), Vec3(x, 20.0f, z), Vec3(0, -1, 0), 40.0f, 1u << GROUND_LAYER);
        if (!hit) return std::nullopt;
        return hit->point.y;
    }

    // The player as the levels hold it, in the middle lane at z, running.
    PlayerMotor* RunPlayerFrom(float z) {
        world().CreateGameObject("Input")->AddComponent<MobileInput>();
        player = world().CreateGameObject("Player");
        player->tag = "Player";
        player->SetLayer(8);
        player->transform().SetPosition(Vec3(0, 0.02f, z));
        auto* controller = player->AddComponent<CharacterController>();
        controller->height = 1.0f;
        controller->radius = 0.5f;
        controller->SetCenter(Vec3(0, 0.5f, 0));
        controller->skinWidth = 0.05f;
        controller->stepOffset = 0.3f;
        auto* motor = player->AddComponent<PlayerMotor>();
        motor->originalSpeed = 5.0f;
        StepFrames(1);  // Start
        motor->startGame();
        return motor;
    }

    // Runs until the player passes z or seconds run out; the lowest and
    // highest height seen while the player's z was within [from, to].
    struct Heights {
        float low = 1e9f, high = -1e9f;
    };
    Heights RunTo(float z, float from, float to, float seconds = 10.0f) {
        Heights h;
        for (float t = 0; t < seconds && player->transform().position().z < z; t += DT) {
            StepFrames(1);
            const Vec3 p = player->transform().position();
            if (p.z >= from && p.z <= to) {
                h.low = std::min(h.low, p.y);
                h.high = std::max(h.high, p.y);
            }
        }
        return h;
    }

    GameObject* player = nullptr;
};

// The shipped templates and a section's repaved copies of them, which
// must keep their shape.
std::vector<std::string> TemplateFiles() {
    std::vector<std::string> out;
    for (const std::string folder : {"prefabs/segments", "prefabs/sections/frost_segments"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(DROPLET_TEST_ASSETS) + "/" + folder))
            if (entry.path().extension() == ".json") out.push_back(folder + "/" + entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SegmentTemplatesTest, EachTemplatesSurfacesStandAtTheHeightsItDeclares) {
    const std::vector<std::string> files = TemplateFiles();
    ASSERT_GE(files.size(), 6u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ResetInputWorld();
        LoadObjects(Instance(file, 0.0f));
        if (HasFatalFailure()) return;
        const Segment* s = world().FindObjectOfType<Segment>();
        ASSERT_NE(s, nullptr);
        ASSERT_GT(s->length, 0);
        const int begin[3] = {s->beginY1, s->BeginY2, s->beginY3};
        const int end[3] = {s->endY1, s->endY2, s->endY3};
        const float length = static_cast<float>(s->length);
        for (int lane = 0; lane < 3; ++lane) {
            SCOPED_TRACE("lane " + std::to_string(lane + 1));
            // Across the lane's width, just inside the segment's two ends.
            for (const float dx : {-1.2f, 0.0f, 1.2f}) {
                const float x = static_cast<float>(lane - 1) * PlayerMotor::LANE_DISTANCE + dx;
                const auto atBegin = SurfaceAt(x, 0.3f);
                const auto atEnd = SurfaceAt(x, length - 0.3f);
                ASSERT_TRUE(atBegin && atEnd);
                EXPECT_NEAR(*atBegin, static_cast<float>(begin[lane]), 0.05f);
                EXPECT_NEAR(*atEnd, static_cast<float>(end[lane]), 0.05f);
            }
            // A lane that begins raised has a face at its front that the
            // player crashes into, below the lane's top.
            bool face = false;
            for (GameObject* o : world().FindGameObjectsWithTag("obstacle")) {
                const Aabb box = o->GetComponent<Collider>()->bounds();
                const float x = static_cast<float>(lane - 1) * PlayerMotor::LANE_DISTANCE;
                if (box.min.x < x && box.max.x > x && box.min.z < 0.0f && box.max.z > 0.0f) {
                    face = true;
                    EXPECT_LT(box.max.y, static_cast<float>(begin[lane]));
                    EXPECT_LT(box.min.y, 0.05f);
                }
            }
            EXPECT_EQ(face, begin[lane] > 0);
        }
    }
}

TEST_F(SegmentTemplatesTest, ThePlayerRunsUpARampAlongARaisedLaneAndDownAgain) {
    LoadObjects(Instance("prefabs/road_piece.json", -30.0f) + "," + Instance("prefabs/segments/ramp_up.json", 0.0f) +
                "," + Instance("prefabs/segments/high.json", 10.0f) + "," +
                Instance("prefabs/segments/ramp_down.json", 25.0f) + "," +
                Instance("prefabs/segments/rest.json", 35.0f));
    PlayerMotor* motor = RunPlayerFrom(-4.0f);
    const Heights onTop = RunTo(42.0f, 12.0f, 24.0f);
    EXPECT_TRUE(motor->isRunning) << "the run ended on the way";
    EXPECT_GE(player->transform().position().z, 42.0f);
    EXPECT_NEAR(onTop.low, 1.0f, 0.12f);
    EXPECT_NEAR(onTop.high, 1.0f, 0.12f);
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.12f) << "back on the low track";
    EXPECT_TRUE(motor->IsGrounded());
}

TEST_F(SegmentTemplatesTest, ARaisedLaneIsReachedByAJumpAndItsFaceEndsARunThatDoesNot) {
    for (const bool jump : {true, false}) {
        SCOPED_TRACE(jump ? "jumping" : "running on");
        ResetInputWorld();
        LoadObjects(Instance("prefabs/road_piece.json", -30.0f) + "," +
                    Instance("prefabs/segments/raised_middle.json", 0.0f));
        PlayerMotor* motor = RunPlayerFrom(-6.0f);
        RunTo(-2.7f, 0, 0);
        if (jump) input.Key(KeyCode::UpArrow, true);
        StepFrames(2);
        input.Key(KeyCode::UpArrow, false);
        const Heights onTop = RunTo(14.0f, 4.0f, 14.0f, 4.0f);
        EXPECT_EQ(motor->isRunning, jump);
        if (jump) {
            EXPECT_GE(player->transform().position().z, 14.0f);
            EXPECT_NEAR(onTop.low, 1.0f, 0.12f);
        } else {
            EXPECT_LT(player->transform().position().z, 0.0f) << "stopped at the face";
        }
    }
}

TEST_F(SegmentTemplatesTest, TheGeneratedTrackSampleHasNoProblems) {
    ASSERT_TRUE(world().scenes.LoadBuildList(DROPLET_TEST_ASSETS));
    Scene& scene = world().CreateScene("scenes/sample_generator.json", -1);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadFile(world(), scene, DROPLET_TEST_ASSETS, "scenes/sample_generator.json", errors))
        << Joined(errors);
    SceneChecks::Check(world(), scene, "scenes/sample_generator.json", errors);
    EXPECT_TRUE(errors.empty()) << Joined(errors);
}

}  // namespace
}  // namespace droplet::test
