/*
 * Drives a SceneManager through a test world and checks which scene is active after each way of
 * loading: at the end of a frame, over several frames, or at once by index or file name. A test
 * loads a build list or starts in its first scene, clears the log, asks for a load and steps
 * frames where the load needs them. It then reads the outcome from the active build index, the
 * objects found by name and the log. Failed loads get the same checks, which expect the old scene
 * to keep running.
 */
#include "platform/scene/SceneManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "support/engine/EngineTestTypes.h"
#include "support/engine/EngineWorld.h"

namespace droplet {
namespace {

// An empty folder for one test, removed with its contents afterwards.
class ScratchFolder {
public:
    // mkdtemp replaces the X's inside the buffer it is given, so pattern holds the real folder
    // name only after the call. On failure path stays empty, which the destructor relies on.
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "droplet-scenes-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
        EXPECT_FALSE(path.empty()) << "mkdtemp failed for " << pattern;
    }
    // The overload taking an error code reports a failed removal through it, so no filesystem
    // error is thrown out of the destructor.
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    // A copy would hold the same path, and whichever went first would delete the folder under the
    // other.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    void Write(const std::string& name, const std::string& text) const {
        // Binary mode keeps each newline as one byte, so the file holds exactly the text of the
        // test case.
        std::ofstream out(path + "/" + name, std::ios::binary | std::ios::trunc);
        out << text;
        EXPECT_TRUE(out.good()) << "could not write " << name;
    }

    std::string path;
};

// Asks for a scene load from its Update once, and notes in LateUpdate of the
// same frame what the world looked like.
class TestLoadRequester : public Component {
public:
    // Kept outside the component, because the component sits on an object of the scene being
    // replaced and the test reads the results after the switch. The -99 is neither a listed index
    // nor the -1 of an unlisted scene, so it shows a LateUpdate that recorded nothing.
    struct Seen {
        bool asked = false;
        bool alphaFoundLate = false;
        int indexLate = -99;
    };
    // Must be set before the first frame runs, as Update and LateUpdate use it unchecked.
    Seen* seen = nullptr;
    int target = 1;

    void Update() override {
        if (seen->asked) return;
        seen->asked = true;
        world().scenes.LoadScene(target);
    }
    void LateUpdate() override {
        if (!seen->asked) return;
        seen->alphaFoundLate = world().Find("Alpha") != nullptr;
        seen->indexLate = world().scenes.activeBuildIndex();
    }
};

class SceneManagerTest : public test::EngineWorld {
protected:
    // Runs before the test body, so the component types are registered before any scene that names
    // them is loaded.
    SceneManagerTest() { test::RegisterEngineTestTypes(); }

    SceneManager& scenes() { return world().scenes; }

    // Loads the engine tests' build (test::TEST_BUILD) and its first scene.
    void StartInAlpha() {
        ASSERT_TRUE(LoadTestScene(0)) << Lines();
        ASSERT_NE(world().Find("Alpha"), nullptr);
        // Drops what the start logged, so later checks see only messages from the test's own
        // steps.
        log().Clear();
    }
    std::string Lines() {
        std::string out;
        for (const auto& l : log().Lines()) out += "\n  " + l;
        return out;
    }
};

TEST_F(SceneManagerTest, TheBuildListGivesTheScenesTheirIndices) {
    EXPECT_EQ(scenes().activeBuildIndex(), -1);  // the world starts in a scene made in code
    ASSERT_TRUE(scenes().LoadBuildList(test::TEST_BUILD)) << Lines();
    // The list is expected to load with all four entries, although two of them name scenes that
    // cannot be loaded; that only shows when one is asked for.
    EXPECT_EQ(scenes().sceneCountInBuildSettings(), 4);
    EXPECT_EQ(scenes().buildList(), (std::vector<std::string>{"scenes/alpha.json", "scenes/beta.json",
                                                               "scenes/broken.json", "scenes/absent.json"}));
    // Going to 1 first and then to 0 makes the index change on both loads: -1, 1, 0. It is checked
    // before a frame is stepped, since LoadSceneNow switches before it returns.
    for (int i : {1, 0}) {
        EXPECT_TRUE(scenes().LoadSceneNow(i)) << Lines();
        EXPECT_EQ(scenes().activeBuildIndex(), i);
        StepFrames(1);
    }
}

// Scenes outside the build list (samples, test scenes) load by file name;
// a file of the list loads as its build index.
TEST_F(SceneManagerTest, SceneFilesLoadByNameWithTheirBuildIndexIfListed) {
    ASSERT_TRUE(scenes().LoadBuildList(test::TEST_BUILD)) << Lines();
    EXPECT_TRUE(scenes().LoadSceneFileNow("scenes/beta.json")) << Lines();
    EXPECT_EQ(scenes().activeBuildIndex(), 1);
    EXPECT_NE(world().Find("Beta"), nullptr);
    EXPECT_TRUE(scenes().LoadSceneFileNow("scenes/unlisted.json")) << Lines();
    EXPECT_EQ(scenes().activeBuildIndex(), -1);
    EXPECT_NE(world().Find("Unlisted"), nullptr);
    EXPECT_EQ(world().Find("Beta"), nullptr);
    // A file that does not load leaves the scene running and says why.
    EXPECT_FALSE(scenes().LoadSceneFileNow("scenes/nothing-here.json"));
    EXPECT_NE(world().Find("Unlisted"), nullptr);
    EXPECT_TRUE(log().Contains("scenes/nothing-here.json failed to load")) << Lines();
}

TEST_F(SceneManagerTest, MissingBuildListIsLoggedByName) {
    ScratchFolder folder;
    EXPECT_FALSE(scenes().LoadBuildList(folder.path));
    EXPECT_EQ(scenes().sceneCountInBuildSettings(), 0);
    // Exactly one line is expected, so a second message about the same missing file would fail the
    // test too.
    ASSERT_EQ(log().Lines().size(), 1u) << Lines();
    EXPECT_NE(log().Lines()[0].find(folder.path + "/build.json"), std::string::npos) << Lines();
}

TEST_F(SceneManagerTest, MalformedBuildListIsLoggedWithThePlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"{\"scenes\": [\n  \"scenes/a.json\",\n", "build.json: not valid JSON at line 3, column 1"},
        {"[\"scenes/a.json\"]", "build.json: /: expected {\"scenes\""},
        {"{\"levels\": [\"scenes/a.json\"]}", "build.json: /: expected {\"scenes\""},
        {"{\"scenes\": \"scenes/a.json\"}", "build.json: /: expected {\"scenes\""},
        {"{\"scenes\": [\"scenes/a.json\", 3]}", "build.json: /scenes/1: expected a scene file path"},
        {"{\"scenes\": [\"\"]}", "build.json: /scenes/0: '' is not an asset path: the path is empty"},
        {"{\"scenes\": [\"/etc/passwd\"]}", "build.json: /scenes/0: '/etc/passwd' is not an asset path: an absolute path"},
        {"{\"scenes\": [\"scenes/../../x.json\"]}", "build.json: /scenes/0: 'scenes/../../x.json' is not an asset path"},
        {"{\"scenes\": []}", "build.json: /scenes: the build list is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ScratchFolder folder;
        folder.Write("build.json", c.text);
        log().Clear();
        EXPECT_FALSE(scenes().LoadBuildList(folder.path));
        EXPECT_TRUE(log().Contains(folder.path + "/" + c.expected)) << Lines();
    }
}

TEST_F(SceneManagerTest, IndexOutOfRangeIsLoggedAndTheSceneGoesOn) {
    StartInAlpha();
    // With four scenes listed, 0 to 3 are valid: 4 is the first index past the end, and -1 is what
    // activeBuildIndex gives for a scene outside the list.
    for (int index : {4, -1, 100}) {
        SCOPED_TRACE(index);
        log().Clear();
        scenes().LoadScene(index);
        StepFrames(2);
        EXPECT_TRUE(log().Contains("build index " + std::to_string(index) + " is out of range")) << Lines();
        EXPECT_EQ(scenes().activeBuildIndex(), 0);
        EXPECT_NE(world().Find("Alpha"), nullptr);

        log().Clear();
        auto state = scenes().LoadSceneAsync(index);
        // The state is already done before any frame runs, so code waiting on isDone does not
        // hang; failed is what tells this apart from a finished load.
        EXPECT_TRUE(state->isDone);
        EXPECT_TRUE(state->failed);
        EXPECT_TRUE(log().Contains("out of range")) << Lines();
        EXPECT_FALSE(scenes().LoadSceneNow(index));
        StepFrames(2);
        EXPECT_EQ(scenes().activeBuildIndex(), 0);
        EXPECT_NE(world().Find("Alpha"), nullptr);
    }
}

TEST_F(SceneManagerTest, SceneThatFailsToLoadLeavesTheCurrentOneRunning) {
    struct Case {
        int index;
        const char* reason;
    };
    const Case cases[] = {
        {2, "scenes/broken.json: /objects/0/components/0/type: unknown component type 'TestNoSuchComponent'"},
        {3, "scenes/absent.json: cannot read the scene file"},
    };
    StartInAlpha();
    // Kept to compare by address later: finding the same object shows the scene was never rebuilt,
    // which a check by name alone would miss.
    GameObject* alpha = world().Find("Alpha");
    for (const auto& c : cases) {
        for (bool background : {false, true}) {
            SCOPED_TRACE(std::to_string(c.index) + (background ? " in the background" : " at the end of the frame"));
            log().Clear();
            // Measured anew in each pass, because the mover has already moved during the passes
            // before.
            const float zBefore = alpha->transform().position().z;
            const size_t objectsBefore = world().objects().size();
            // Stays null for LoadScene, and the checks on the state further down are skipped then.
            std::shared_ptr<const AsyncLoad> state;
            if (background)
                state = scenes().LoadSceneAsync(c.index);
            else
                scenes().LoadScene(c.index);
            StepFrames(3);

            EXPECT_TRUE(log().Contains(c.reason)) << Lines();
            EXPECT_TRUE(log().Contains("scene " + std::to_string(c.index))) << Lines();
            EXPECT_EQ(scenes().activeBuildIndex(), 0);
            EXPECT_EQ(world().Find("Alpha"), alpha);
            EXPECT_EQ(world().Find("Broken"), nullptr);
            // What the failed load had built is gone, not left lying around.
            EXPECT_EQ(world().objects().size(), objectsBefore);
            // Still updating: the mover went on moving.
            EXPECT_GT(alpha->transform().position().z, zBefore);
            if (state) {
                EXPECT_TRUE(state->isDone);
                EXPECT_TRUE(state->failed);
            }
        }
    }
    // The immediate load must clean up after itself too, with no frame stepped in between.
    const size_t objectsBefore = world().objects().size();
    EXPECT_FALSE(scenes().LoadSceneNow(2));
    EXPECT_EQ(world().Find("Alpha"), alpha);
    EXPECT_EQ(world().objects().size(), objectsBefore);
}

TEST_F(SceneManagerTest, LoadSceneAsyncSwitchesAfterSomeFrames) {
    StartInAlpha();
    auto state = scenes().LoadSceneAsync(1);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->isDone);
    EXPECT_LT(state->progress, 1.0f);

    std::vector<float> progress{state->progress};
    int frames = 0;
    bool sawMidway = false;
    // The limit of 60 turns a load that never finishes into a failed assertion below instead of an
    // endless loop. The checks come before the step, so they only ever look at a world whose load
    // is still pending.
    while (!state->isDone && frames < 60) {
        // Until the switch the old scene runs and the new one is not found.
        EXPECT_NE(world().Find("Alpha"), nullptr) << "frame " << frames;
        EXPECT_EQ(world().Find("Beta"), nullptr) << "frame " << frames;
        EXPECT_EQ(scenes().activeBuildIndex(), 0) << "frame " << frames;
        StepFrames(1);
        ++frames;
        progress.push_back(state->progress);
        // A load that jumped straight from 0 to 1 would leave this false.
        if (!state->isDone && state->progress > 0.0f && state->progress < 1.0f) sawMidway = true;
    }
    ASSERT_TRUE(state->isDone);
    EXPECT_FALSE(state->failed);
    EXPECT_GT(frames, 1) << "switched in the first frame, as a plain LoadScene would";
    EXPECT_TRUE(sawMidway);
    // Equal neighbours are allowed: 0, 0.5, 0.5, 1 passes, while 0.5 followed by 0.4 fails.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]) << "frame " << i;
    EXPECT_EQ(state->progress, 1.0f);
    EXPECT_EQ(scenes().activeBuildIndex(), 1);
    EXPECT_NE(world().Find("Beta"), nullptr);
    EXPECT_EQ(world().Find("Alpha"), nullptr);
}

TEST_F(SceneManagerTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
    StartInAlpha();
    TestLoadRequester::Seen seen;
    // The requester belongs to Alpha and goes with it at the switch, so the pointer is not used
    // after the frame; only seen is read.
    auto* requester = world().Find("Alpha")->AddComponent<TestLoadRequester>();
    requester->seen = &seen;
    StepFrames(1);

    ASSERT_TRUE(seen.asked);
    // LateUpdate runs after the Update that asked, and still finds Alpha and index 0, so the
    // switch comes later in that same frame.
    EXPECT_TRUE(seen.alphaFoundLate);
    EXPECT_EQ(seen.indexLate, 0);
    EXPECT_EQ(scenes().activeBuildIndex(), 1);
    EXPECT_NE(world().Find("Beta"), nullptr);
    EXPECT_EQ(world().Find("Alpha"), nullptr);

    // Asked between frames, it waits for the end of the next one.
    scenes().LoadScene(0);
    EXPECT_NE(world().Find("Beta"), nullptr);
    EXPECT_EQ(scenes().activeBuildIndex(), 1);
    StepFrames(1);
    EXPECT_EQ(scenes().activeBuildIndex(), 0);
    EXPECT_NE(world().Find("Alpha"), nullptr);
    EXPECT_EQ(world().Find("Beta"), nullptr);
}

}  // namespace
}  // namespace droplet
