/*
 * Pins down which callbacks a component gets, in what order and in which frame, as objects are
 * made, switched on and off, destroyed or loaded with a scene. Recorder appends each callback to
 * one shared list; a test acts on the world, steps some frames and compares what Take hands over
 * with the expected sequence. Probes with static results cover scenes built from text, where the
 * test has no pointer to the components it is asking about.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene/Reflect.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {
namespace {

// One list for every Recorder, so the order between objects shows as well as the order within one.
// SetUp clears it, as it outlives a single test.
std::vector<std::string> events;

// Writes "<object>:<callback>" for every callback it receives.
class Recorder : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override {
        ++lateUpdates;
        Note("LateUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { events.push_back(name() + ":" + what); }
};

// Makes a child object with a Recorder during its first Update.
class MakerOnUpdate : public Component {
public:
    GameObject* made = nullptr;
    void Update() override {
        if (made) return;
        made = world().CreateGameObject("made");
        made->AddComponent<Recorder>();
    }
};

class LifecycleTest : public EngineWorld {
protected:
    void SetUp() override {
        RegisterType<Recorder>("TestRecorder");
        events.clear();
    }
    // Empties the list as it returns it, so an expectation covers just the callbacks since the
    // last Take.
    std::vector<std::string> Take() {
        auto out = events;
        events.clear();
        return out;
    }
    using V = std::vector<std::string>;
};

TEST_F(LifecycleTest, AddingToAnActiveObjectWakesAtOnceAndStartsNextFrame) {
    GameObject* o = world().CreateGameObject("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (V{"a:Awake", "a:OnEnable"}));
    StepFrames(2);
    EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeRunsForADisabledComponentButOnEnableAndUpdateDoNot) {
    GameObject* o = world().CreateGameObject("a");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->SetEnabled(false);
    EXPECT_TRUE(Take().empty());  // inactive object: nothing yet
    // Awake waits for the object to become active and ignores the component's own switch; OnEnable
    // needs both.
    o->SetActive(true);
    EXPECT_EQ(Take(), (V{"a:Awake"}));
    StepFrames(2);
    EXPECT_TRUE(Take().empty());
    // Start has been held back too: it runs in the first frame after the component is enabled,
    // ahead of that frame's Update.
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (V{"a:OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateGetsNoCallsUntilItsStart) {
    GameObject* maker = world().CreateGameObject("maker");
    maker->AddComponent<MakerOnUpdate>();
    StepFrames(1);
    // Woken at once, but neither started nor updated in the frame it was made.
    EXPECT_EQ(Take(), (V{"made:Awake", "made:OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"made:Start", "made:Update", "made:LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingMidFrameStopsUpdatesAndCallsOnDisableOnce) {
    GameObject* parent = world().CreateGameObject("p");
    GameObject* child = world().CreateGameObject("c", &parent->transform());
    auto* r = child->AddComponent<Recorder>();
    StepFrames(1);
    Take();
    parent->SetActive(false);
    // Repeated on purpose: the state does not change, so no second OnDisable may follow.
    parent->SetActive(false);
    EXPECT_EQ(Take(), (V{"c:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched; it is inactive through its parent, which is why
    // reactivating the parent alone brings it back.
    EXPECT_TRUE(child->activeSelf());
    StepFrames(3);
    EXPECT_EQ(r->updates, 1);
    parent->SetActive(true);
    EXPECT_EQ(Take(), (V{"c:OnEnable"}));  // Awake and Start never run twice
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"c:Update", "c:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndCoversChildren) {
    GameObject* parent = world().CreateGameObject("p");
    parent->AddComponent<Recorder>();
    GameObject* child = world().CreateGameObject("c", &parent->transform());
    child->AddComponent<Recorder>();
    StepFrames(1);
    Take();
    // Handles rather than raw pointers, since they can still be asked after the objects are gone.
    Ref<GameObject> p = parent, c = child;
    world().Destroy(parent);
    EXPECT_TRUE(p);  // still there until the end of the frame
    StepFrames(1);
    // A doomed object gets no more updates; OnDisable then OnDestroy, children too.
    EXPECT_EQ(Take(), (V{"p:OnDisable", "c:OnDisable", "p:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_EQ(world().Find("p"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateEmptiesHandlesAtOnce) {
    GameObject* o = world().CreateGameObject("a");
    auto* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    Take();
    world().DestroyImmediate(o);
    EXPECT_EQ(Take(), (V{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world().Find("a"), nullptr);
    // A further frame shows that nothing was left queued for the destroyed object.
    StepFrames(1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DelayedDestroyCountsGameTime) {
    GameObject* o = world().CreateGameObject("a");
    o->AddComponent<Recorder>();
    Ref<GameObject> ref = o;
    world().Destroy(o, 1.0f);
    // 0.9 s falls short of the 1 s delay and 1.1 s in total passes it; stopping clear of 1.0 keeps
    // the result independent of rounding in the frame times.
    StepSeconds(0.9f);
    EXPECT_TRUE(ref);
    StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    GameObject* o = world().CreateGameObject("a");
    auto* r = o->AddComponent<Recorder>();
    Ref<Recorder> ref = r;
    StepFrames(1);
    Take();
    world().Destroy(r);
    StepFrames(1);
    EXPECT_EQ(Take(), (V{"a:OnDisable", "a:OnDestroy"}));
    EXPECT_FALSE(ref);
    // The pair of callbacks matches that of a destroyed object, so these two lookups tell the
    // cases apart: component gone, object still found.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(world().Find("a"), nullptr);
}

TEST_F(LifecycleTest, OnlyUpdatesOfEnabledStartedComponentsRunInCreationOrder) {
    std::vector<GameObject*> objs;
    for (const char* n : {"x", "y", "z"}) {
        objs.push_back(world().CreateGameObject(n));
        objs.back()->AddComponent<Recorder>();
    }
    // y has already had Awake and OnEnable when it is switched off, but no frame has run, so it
    // must not be updated in the first one.
    objs[1]->GetComponent<Recorder>()->SetEnabled(false);
    StepFrames(1);
    V got = Take();
    V updates;
    // Take also returns the Awake, OnEnable, Start and LateUpdate entries. The colon in the search
    // matters: "x:LateUpdate" contains "Update" but not ":Update".
    for (auto& e : got)
        if (e.find(":Update") != std::string::npos) updates.push_back(e);
    EXPECT_EQ(updates, (V{"x:Update", "z:Update"}));
}

TEST_F(LifecycleTest, SceneLoadWakesEverythingBeforeAnyStartAndKeepsPersistentObjects) {
    ASSERT_TRUE(LoadTestScene(0));
    GameObject* keeper = world().CreateGameObject("keeper");
    keeper->AddComponent<Recorder>();
    world().DontDestroyOnLoad(keeper);
    GameObject* local = world().CreateGameObject("local");
    local->AddComponent<Recorder>();
    StepFrames(1);
    Take();
    world().scenes.LoadScene(1);
    StepFrames(1);
    V got = Take();
    // The old scene's object is destroyed; the kept one lives on.
    EXPECT_NE(std::find(got.begin(), got.end(), "local:OnDestroy"), got.end());
    EXPECT_EQ(std::find(got.begin(), got.end(), "keeper:OnDestroy"), got.end());
    EXPECT_EQ(world().scenes.activeBuildIndex(), 1);
    // Comparing pointers shows that the same object survived, not a new one of that name.
    EXPECT_EQ(world().Find("keeper"), keeper);
    EXPECT_EQ(world().Find("local"), nullptr);
}

// During a scene load, every Awake of the new scene runs before any Start.
class OrderProbe : public Component {
public:
    static inline int awakes = 0;
    static inline int awakesSeenAtFirstStart = -1;
    void Awake() override { ++awakes; }
    void Start() override {
        // Keeps the count at the first Start. Had one object started before the others woke, this
        // would hold 1 or 2 instead of 3.
        if (awakesSeenAtFirstStart < 0) awakesSeenAtFirstStart = awakes;
    }
};

TEST_F(LifecycleTest, EveryAwakeOfALoadedSceneRunsBeforeAnyStart) {
    RegisterType<OrderProbe>("TestOrderProbe");
    // c sits under b, so the expected 3 covers a nested object as well as the top-level ones.
    std::string text = R"({"objects": [
        {"name": "a", "components": [{"type": "TestOrderProbe"}]},
        {"name": "b", "components": [{"type": "TestOrderProbe"}],
         "children": [{"name": "c", "components": [{"type": "TestOrderProbe"}]}]}]})";
    Scene& scene = world().CreateScene("probe", 5);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, "", "probe.json", text, errors));
    EXPECT_EQ(OrderProbe::awakes, 0);  // built asleep
    world().ActivateScene(scene);
    EXPECT_EQ(OrderProbe::awakes, 3);
    StepFrames(1);
    EXPECT_EQ(OrderProbe::awakesSeenAtFirstStart, 3);
}

}  // namespace
}  // namespace droplet::test

namespace droplet::test {
namespace {

// Looks for an object that comes after it in the scene file.
class EarlyFinder : public Component {
public:
    static inline bool foundLater = false;
    // FindWithTag sees active objects only, so finding "ground" needs the later object to be
    // active already while the first one's Awake runs.
    void Awake() override { foundLater = world().FindWithTag("ground") != nullptr; }
};

TEST_F(LifecycleTest, AnAwakeFindsObjectsLaterInTheSceneFile) {
    RegisterType<EarlyFinder>("TestEarlyFinder");
    std::string text = R"({"objects": [
        {"name": "first", "components": [{"type": "TestEarlyFinder"}]},
        {"name": "later", "tag": "ground"}]})";
    Scene& scene = world().CreateScene("finder", 5);
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneLoader::LoadText(world(), scene, "", "finder.json", text, errors));
    world().ActivateScene(scene);
    EXPECT_TRUE(EarlyFinder::foundLater);
}

}  // namespace
}  // namespace droplet::test
