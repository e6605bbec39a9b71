#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "platform/ui/UiFixture.h"
#include "support/engine/EngineTestTypes.h"

namespace droplet::test {
namespace {

// The manager fixture's build: 0 "Alpha" (with a TestMover), 1 "Beta".
const std::string BUILD = std::string(DROPLET_TEST_FIXTURES) + "/manager";

// Where a change to the world is asked for from.
enum class Source { Update, Trigger, Click };
const char* Describe(Source s) {
    switch (s) {
        case Source::Update: return "from an Update";
        case Source::Trigger: return "from a trigger callback";
        case Source::Click: return "from a button click";
    }
    return "?";
}

// Calls ask once, from its Update.
class AskOnUpdate : public Component {
public:
    std::function<void()> ask;
    void Update() override {
        if (ask) std::exchange(ask, nullptr)();
    }
};

// Calls ask once, when something enters its trigger.
class AskOnTrigger : public Component {
public:
    std::function<void()> ask;
    void OnTriggerEnter(Collider&) override {
        if (ask) std::exchange(ask, nullptr)();
    }
};

// Pushes its character controller forward 0.1 a frame.
class Walker : public Component {
public:
    void Update() override { gameObject().GetComponent<CharacterController>()->Move(Vec3(0, 0, 0.1f)); }
};

// Counts its updates per frame and notes, in LateUpdate, which scene the
// frame ended its walk in.
class Witness : public Component {
public:
    std::map<uint64_t, int>* updates = nullptr;
    std::map<uint64_t, int>* lateIndex = nullptr;
    void Update() override { ++(*updates)[world().time.frameCount()]; }
    void LateUpdate() override { (*lateIndex)[world().time.frameCount()] = world().scenes.activeBuildIndex(); }
};

class WorldLockTest : public UiFixture {
protected:
    WorldLockTest() { RegisterEngineTestTypes(); }

    static constexpr int WITNESSES = 4;
    static constexpr Vec2 BUTTON{300.0f, 400.0f};

    // Starts in Alpha, with the source of `source` set to call ask, and
    // witnesses that update after it.
    void StartInAlpha(Source source, std::function<void()> ask) {
        ASSERT_TRUE(world().scenes.LoadBuildList(BUILD));
        ASSERT_TRUE(world().scenes.LoadSceneNow(0));
        auto noted = [this, ask] {
            askedInFrame = world().time.frameCount();
            lockedWhenAsked = world().locked();
            ask();
        };
        switch (source) {
            case Source::Update:
                world().CreateGameObject("Asker")->AddComponent<AskOnUpdate>()->ask = noted;
                break;
            case Source::Trigger: {
                GameObject* gate = world().CreateGameObject("Gate");
                gate->transform().SetPosition(Vec3(0, 1, 1.5f));
                gate->AddComponent<BoxCollider>()->SetTrigger(true);
                gate->AddComponent<AskOnTrigger>()->ask = noted;
                GameObject* walker = world().CreateGameObject("Walker");
                walker->transform().SetPosition(Vec3(0, 0, 0));
                walker->AddComponent<CharacterController>();
                walker->AddComponent<Walker>();
                break;
            }
            case Source::Click: {
                MakeEventSystem();
                Button* button = MakeButton(MakeCanvas(), "Button", BUTTON, Vec2(200, 100));
                button->clicked.Add(noted);
                break;
            }
        }
        for (int i = 0; i < WITNESSES; ++i) {
            Witness* w = world().CreateGameObject("Witness" + std::to_string(i))->AddComponent<Witness>();
            w->updates = &updates;
            w->lateIndex = &lateIndex;
        }
        StepFrames(1);
        if (source == Source::Click) {
            input.PressMouse(BUTTON.x, BUTTON.y);
            StepFrames(1);
            input.ReleaseMouse(BUTTON.x, BUTTON.y);
        }
    }

    // Steps until the source has asked (at most two seconds).
    void StepUntilAsked() {
        for (int i = 0; i < 120 && askedInFrame == 0; ++i) StepFrames(1);
        ASSERT_NE(askedInFrame, 0u) << "the source never fired";
    }

    // Beta, built from its file but not activated.
    Scene& BuildBeta() {
        Scene& scene = world().CreateScene("scenes/beta.json", 1);
        std::vector<std::string> errors;
        EXPECT_TRUE(SceneLoader::LoadFile(world(), scene, BUILD, "scenes/beta.json", errors));
        return scene;
    }

    uint64_t askedInFrame = 0;
    bool lockedWhenAsked = false;
    std::map<uint64_t, int> updates;
    std::map<uint64_t, int> lateIndex;
};

// Release builds: a load or an activation asked for at once from inside a
// frame waits for the frame's load point. Every later Update of the frame
// still runs once, and the whole frame walks the old scene.
TEST_F(WorldLockTest, AnImmediateSwitchAskedInsideAFrameHappensAtItsEnd) {
    struct Change {
        const char* name;
        std::function<void()> ask;
    };
    const Change changes[] = {
        {"LoadSceneNow", [this] { EXPECT_TRUE(world().scenes.LoadSceneNow(1)); }},
        {"ActivateScene", [this] { world().ActivateScene(BuildBeta()); }},
    };
    for (Source source : {Source::Update, Source::Trigger, Source::Click}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + " " + Describe(source));
            ResetWorld();
            InputSystem::Main().Reset();
            InputSystem::Main().Attach(world());
            askedInFrame = 0;
            updates.clear();
            lateIndex.clear();
            world().lockedChange = LockedChange::Defer;
            StartInAlpha(source, change.ask);
            StepUntilAsked();

            EXPECT_TRUE(lockedWhenAsked);
            EXPECT_FALSE(world().locked());
            EXPECT_EQ(updates[askedInFrame], WITNESSES);
            EXPECT_EQ(lateIndex[askedInFrame], 0);
            EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
            EXPECT_NE(world().Find("Beta"), nullptr);
            EXPECT_EQ(world().Find("Alpha"), nullptr);
            EXPECT_EQ(world().Find("Witness0"), nullptr);
            StepFrames(2);
            EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
        }
    }
}

// Debug builds: the same calls, and discarding a scene or destroying the
// world, stop the program with a message instead.
TEST_F(WorldLockTest, AnImmediateChangeInsideAFrameAssertsInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "release builds defer these changes (see the test above)";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Change {
        const char* name;
        std::function<void()> ask;
        const char* message;
    };
    const Change changes[] = {
        {"LoadSceneNow", [this] { world().scenes.LoadSceneNow(1); }, "loading a scene at once"},
        {"ActivateScene", [this] { world().ActivateScene(BuildBeta()); }, "activating a scene"},
        {"DiscardScene", [this] { world().DiscardScene(BuildBeta()); }, "discarding a scene"},
        {"the world's destruction", [this] { ResetWorld(); }, "the world was destroyed from inside"},
    };
    for (Source source : {Source::Update, Source::Trigger, Source::Click}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.name) + " " + Describe(source));
            EXPECT_DEATH(
                {
                    StartInAlpha(source, change.ask);
                    StepUntilAsked();
                },
                change.message);
        }
    }
}

// A background load replaced from an Update gives up the first one; its
// half-built scene goes at the load point, so the frame is not disturbed
// and nothing asserts.
TEST_F(WorldLockTest, ABackgroundLoadReplacedInsideAFrameIsGivenUpAtItsEnd) {
    std::shared_ptr<const AsyncLoad> first, second;
    StartInAlpha(Source::Update, [&] {
        first = world().scenes.LoadSceneAsync(0);  // a second Alpha, whose Mover updates
    });
    StepUntilAsked();  // and the second Alpha built at the end of that frame
    ASSERT_FALSE(first->isDone);
    AskOnUpdate* asker = world().Find("Asker")->GetComponent<AskOnUpdate>();
    const uint64_t frame = world().time.frameCount() + 1;
    asker->ask = [&] { second = world().scenes.LoadSceneAsync(1); };
    StepFrames(1);

    EXPECT_EQ(updates[frame], WITNESSES);
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(first->failed);
    for (int i = 0; i < 10 && !second->isDone; ++i) StepFrames(1);
    EXPECT_TRUE(second->isDone);
    EXPECT_FALSE(second->failed);
    EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
    int alphas = 0;
    for (const auto& o : world().objects()) alphas += o->name == "Alpha" ? 1 : 0;
    EXPECT_EQ(alphas, 0);
}

}  // namespace
}  // namespace droplet::test
