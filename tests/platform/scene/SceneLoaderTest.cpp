/*
 * Feeds JSON scene text to SceneLoader in a test world and checks both outcomes: a built object
 * tree, or messages with the file, the JSON path and the reason. A test creates a scene and loads
 * text into it, then activates the scene and inspects its objects, or discards it. TestLoaderProbe
 * gives the JSON bound fields to set, run-time state to be refused and operations for bindings to
 * call. SceneLoaderTest reads prefabs from the fixture folder, while PrefabFolderTest, derived
 * from it, writes its own into a scratch folder. Objects exist in the world once loaded, but wake
 * and become visible to world().Find at ActivateScene, so that call must come before such lookups.
 */
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/prefs/TempFolder.h"
#include "platform/scene/Binding.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "support/engine/EngineTestTypes.h"
#include "support/engine/EngineWorld.h"
#include "support/engine/TestMover.h"
#include "support/engine/TestSpinner.h"

namespace droplet {
namespace {

using test::TestMover;
using test::TestSpinner;

// The type of the probe's mood field. Files give it by name: the broken cases expect the number 1
// to be refused even though it would be the underlying value of Angry.
enum class TestMood { Calm, Angry };

// Registers the names a file may use for the enum. Their order here is also the order in which the
// error messages list them, "expected one of: Calm, Angry", so reordering or adding a value
// changes the expected texts in BROKEN.
void Bind(ReflectEnum<TestMood>& type) {
    DROPLET_VALUE(Calm);
    DROPLET_VALUE(Angry);
}

// A component with a field of each kind the loader reads, and operations
// for bindings to aim at.
class TestLoaderProbe : public Component {
public:
    // The defaults matter: a field that the JSON leaves out keeps the value written here, so a
    // test can tell "not set" from "set" by choosing values that differ from them.
    float speed = 1.0f;
    int count = 0;
    bool flag = false;
    std::string label;
    Vec3 offset{0, 0, 0};
    // References are written in JSON as ids, or as objects that name a type or a prefab. The
    // loader has to match the target to the type of the Ref, so "other" takes a game object and
    // "spinner" takes nothing but a TestSpinner.
    Ref<GameObject> other;
    Ref<GameObject> templateObject;
    Ref<TestSpinner> spinner;
    std::vector<Binding> onPress;
    TestMood mood = TestMood::Calm;
    bool awoke = false;
    // A count and not a flag, so that the disabled-component test can require exactly zero calls
    // of OnEnable on a component whose Awake did run.
    int enables = 0;

    // Maps JSON keys to members. Fields can be set from a file, state is visible to reflection but
    // refused when a file sets it, and operations are what a binding may call by name. A key
    // outside these lists is reported as an unknown field.
    static void Bind(Reflect<TestLoaderProbe>& type) {
        DROPLET_FIELD(speed);
        DROPLET_FIELD(count);
        DROPLET_FIELD(flag);
        DROPLET_FIELD(label);
        DROPLET_FIELD(offset);
        DROPLET_FIELD(other);
        // Bound by hand because "template" is a C++ keyword: no member can have that name, so the
        // JSON key and the member name have to differ.
        type.Field("template", &TestLoaderProbe::templateObject);
        DROPLET_FIELD(spinner);
        DROPLET_FIELD(onPress);
        DROPLET_FIELD(mood);
        // Declared as state, so "awoke": true in a scene or "enables": 2 in a prefab override must
        // fail as read-only. Describe still sees both values when it compares instances.
        DROPLET_STATE(awoke);
        DROPLET_STATE(enables);
        // The three operations cover the argument kinds the broken cases try: Poke takes none,
        // SetCount takes an integer and Rename takes a string. SetCount must refuse both "three"
        // and 2.5, and Rename must refuse a call without an argument.
        DROPLET_OP(Poke);
        DROPLET_OP(SetCount);
        DROPLET_OP(Rename);
    }

    void Awake() override { awoke = true; }
    void OnEnable() override { ++enables; }
    void Poke() { ++count; }
    void SetCount(int n) { count = n; }
    void Rename(const std::string& text) { label = text; }
};

// Root folder for the prefab paths used by SceneLoaderTest. A scene that says "ball.json" gets the
// file of that name in here, so the values expected of such prefabs, for example a velocity of (0,
// 0, -6), depend on these fixtures.
const std::string LOADER_ASSETS = std::string(DROPLET_TEST_FIXTURES) + "/loader";

// Compares component by component with an absolute tolerance of 1e-4, which absorbs the rounding
// of rotated and scaled vectors. The label tells which of a test's many vectors was wrong.
void ExpectNear(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Every message reads "file: /json/path: message", or for text that is not
// JSON "file: not valid JSON at line L, column C: reason".
bool WellFormed(const std::string& message) {
    // Splits at the first ": ". For "scene.json: /objects/0: expected an object, got number" the
    // file is "scene.json" and the rest starts at "/objects/0". A colon at index 0 would mean an
    // empty file name and is rejected below.
    size_t colon = message.find(": ");
    if (colon == std::string::npos || colon == 0) return false;
    std::string rest = message.substr(colon + 2);
    // rfind with start position 0 can match at the front alone, so this is a prefix test. Syntax
    // errors have a line and column in place of a JSON path and are accepted here, before the path
    // is looked for.
    if (rest.rfind("not valid JSON at line ", 0) == 0) return true;
    size_t second = rest.find(": ");
    // The path must start with '/', and at least one character must follow the second ": ". For
    // "/: a scene file is an object" the separator is at index 1, so the document root passes as
    // the path "/". A message that ends right after its path fails.
    return !rest.empty() && rest[0] == '/' && second != std::string::npos && second + 2 < rest.size();
}

// Puts a line break before each line and not after it, so the result can be appended directly to a
// sentence, and an empty list adds nothing.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// The test framework builds a new fixture for each test, so the registrations in the constructor
// run again for each one within the same process. They come before any load because the loader
// looks component types up by the registered name.
class SceneLoaderTest : public test::EngineWorld {
protected:
    SceneLoaderTest() {
        test::RegisterEngineTestTypes();
        RegisterEnum<TestMood>();
        RegisterType<TestLoaderProbe>("TestLoaderProbe");
    }

    // Loads text as "file" into a new scene; the scene is discarded on failure.
    Scene* Load(const std::string& text, std::vector<std::string>& errors, const std::string& file = "scene.json") {
        // The scene takes the name of the file, and the same string is handed to the loader, which
        // puts it at the front of its messages. That is why the expected texts start with
        // "scene.json".
        Scene& scene = world().CreateScene(file, -1);
        // On success the scene is returned loaded but not yet active, so the caller decides
        // whether to activate or discard it. The errors are appended to the caller's list, which
        // is why tests that load twice clear it in between.
        if (SceneLoader::LoadText(world(), scene, LOADER_ASSETS, file, text, errors)) return &scene;
        // A failed load can leave objects already built in the scene. The caller gets null and so
        // has no handle to remove them with, which makes this the place to discard them.
        world().DiscardScene(scene);
        return nullptr;
    }
    // Loads text that must be good and makes it the active scene.
    void LoadAndActivate(const std::string& text) {
        std::vector<std::string> errors;
        Scene* scene = Load(text, errors);
        // A failed ASSERT returns from this helper and not from the test that called it. The tests
        // therefore check what they find in the world before they use it.
        ASSERT_NE(scene, nullptr) << Joined(errors);
        // Success alone is not enough: a load that returns true must also have reported nothing.
        EXPECT_TRUE(errors.empty()) << Joined(errors);
        world().ActivateScene(*scene);
    }
    // The first live object with that name, active or not.
    GameObject* Named(const std::string& name) {
        // Walks the world's own object list, so it also sees objects of a scene that is loaded but
        // not activated, for which world().Find returns null. With duplicate names the first in
        // list order wins.
        for (const auto& o : world().objects())
            if (!o->IsDestroyed() && o->name == name) return o.get();
        return nullptr;
    }
    // Accepts a null parent and passes the null on, so a lookup can be chained onto another that
    // may have failed. The path may go several levels down, as in "Shine/Spark".
    GameObject* Child(GameObject* parent, const std::string& path) {
        if (!parent) return nullptr;
        Transform* t = parent->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
};

// ------------------------------------------------------------ broken files

struct BrokenCase {
    // Shown by SCOPED_TRACE when a check fails, so it has to identify the row without the JSON
    // being read.
    const char* what;
    const char* text;
    // Must appear in one message: the file, the JSON path and the reason.
    const char* expected;
};

const BrokenCase BROKEN[] = {
    {"trailing comma", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
     "scene.json: not valid JSON at line 2, column 16"},
    {"unclosed array", "{\"objects\": [\n", "scene.json: not valid JSON at line 2, column 1"},
    {"not JSON at all", "objects", "scene.json: not valid JSON at line 1, column 1"},
    {"empty text", "", "scene.json: not valid JSON at line 1, column 1"},
    {"top level is an array", "[]", "scene.json: /: a scene file is an object with an \"objects\" array"},
    {"no objects array", "{\"name\": \"x\"}", "scene.json: /: a scene file is an object with an \"objects\" array"},
    {"objects is not an array", "{\"objects\": {}}",
     "scene.json: /: a scene file is an object with an \"objects\" array"},
    {"unknown top-level key", "{\"objects\": [], \"lights\": []}", "scene.json: /lights: unknown key 'lights'"},
    {"object is not an object", "{\"objects\": [3]}", "scene.json: /objects/0: expected an object, got number"},
    {"unknown object key", "{\"objects\": [{\"name\": \"A\", \"colour\": 1}]}",
     "scene.json: /objects/0/colour: unknown key 'colour'"},
    {"overrides on a plain object", "{\"objects\": [{\"overrides\": []}]}",
     "scene.json: /objects/0/overrides: unknown key 'overrides' (only prefab instances have overrides)"},
    {"unknown component type", "{\"objects\": [{\"components\": [{\"type\": \"TestNoSuchType\"}]}]}",
     "scene.json: /objects/0/components/0/type: unknown component type 'TestNoSuchType'"},
    {"component without a type", "{\"objects\": [{\"components\": [{\"speed\": 1}]}]}",
     "scene.json: /objects/0/components/0: a component is an object with a \"type\" name"},
    {"unknown field", "{\"objects\": [{\"components\": [{\"type\": \"TestSpinner\", \"degreesPerSecnd\": 4}]}]}",
     "scene.json: /objects/0/components/0/degreesPerSecnd: unknown field 'degreesPerSecnd' of TestSpinner"},
    {"string for a float",
     "{\"objects\": [{\"components\": [{\"type\": \"TestSpinner\", \"degreesPerSecond\": \"fast\"}]}]}",
     "scene.json: /objects/0/components/0/degreesPerSecond: expected a number, got string"},
    {"float for an int", "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"count\": 1.5}]}]}",
     "scene.json: /objects/0/components/0/count: expected an integer, got 1.5"},
    {"int beyond 32 bits", "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"count\": 4294967296}]}]}",
     "scene.json: /objects/0/components/0/count: integer 4294967296 is out of range"},
    {"int beyond 63 bits",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"count\": 18446744073709551615}]}]}",
     "scene.json: /objects/0/components/0/count: integer 18446744073709551615 is out of range"},
    {"float beyond the float range",
     "{\"objects\": [{\"components\": [{\"type\": \"TestSpinner\", \"degreesPerSecond\": 1e39}]}]}",
     "scene.json: /objects/0/components/0/degreesPerSecond: "},
    {"number for a named choice", "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"mood\": 1}]}]}",
     "scene.json: /objects/0/components/0/mood: expected a name, got 1 (expected one of: Calm, Angry)"},
    {"unknown named choice", "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"mood\": \"Sad\"}]}]}",
     "scene.json: /objects/0/components/0/mood: unknown value 'Sad' (expected one of: Calm, Angry)"},
    {"string for a bool", "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"flag\": \"yes\"}]}]}",
     "scene.json: /objects/0/components/0/flag: expected true or false, got string"},
    {"2-element array for a vector",
     "{\"objects\": [{\"components\": [{\"type\": \"TestMover\", \"velocity\": [1, 2]}]}]}",
     "scene.json: /objects/0/components/0/velocity: expected an array of 3 numbers, got [1,2]"},
    {"2-element position", "{\"objects\": [{\"transform\": {\"position\": [1, 2]}}]}",
     "scene.json: /objects/0/transform/position: expected an array of 3 numbers, got [1,2]"},
    {"unknown transform key", "{\"objects\": [{\"transform\": {\"size\": [1, 2, 3]}}]}",
     "scene.json: /objects/0/transform/size: unknown transform key 'size'"},
    {"string for enabled", "{\"objects\": [{\"components\": [{\"type\": \"TestSpinner\", \"enabled\": \"no\"}]}]}",
     "scene.json: /objects/0/components/0/enabled: expected true or false, got string"},
    {"error in a grandchild",
     "{\"objects\": [{\"children\": [{}, {\"children\": [{\"components\": [{\"type\": \"TestSpinner\", \"speeed\": 1}]}]}]}]}",
     "scene.json: /objects/0/children/1/children/0/components/0/speeed: unknown field 'speeed' of TestSpinner"},
    {"run-time state set beside a designer field",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"count\": 2, \"awoke\": true}]}]}",
     "scene.json: /objects/0/components/0/awoke: TestLoaderProbe.awoke is read-only: run-time state that the code "
     "sets; remove it from the file"},
    {"run-time state in a prefab override",
     "{\"objects\": [{\"prefab\": \"linked.json\", \"overrides\": [{\"components\": [{\"type\": "
     "\"TestLoaderProbe\", \"enables\": 2}]}]}]}",
     "scene.json: /objects/0/overrides/0/components/0/enables: TestLoaderProbe.enables is read-only"},
    {"dangling reference",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"other\": \"ghost\"}]}]}",
     "scene.json: /objects/0/components/0/other: no object or component has the id 'ghost'"},
    {"reference to a component of another type",
     "{\"objects\": [{\"components\": [{\"id\": \"mv\", \"type\": \"TestMover\"}, {\"type\": \"TestLoaderProbe\", "
     "\"spinner\": \"mv\"}]}]}",
     "scene.json: /objects/0/components/1/spinner: 'mv' is not a TestSpinner"},
    {"reference to an object without that component",
     "{\"objects\": [{\"id\": \"plain\", \"name\": \"Plain\"}, {\"components\": [{\"type\": \"TestLoaderProbe\", "
     "\"spinner\": \"plain\"}]}]}",
     "scene.json: /objects/1/components/0/spinner: 'Plain' has no TestSpinner component"},
    {"reference of the wrong kind",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"other\": 12}]}]}",
     "scene.json: /objects/0/components/0/other: expected an id (a string)"},
    {"duplicate object id", "{\"objects\": [{\"id\": \"a\"}, {\"id\": \"a\"}]}",
     "scene.json: /objects/1/id: duplicate id 'a' (first used at /objects/0)"},
    {"component id taken by an object", "{\"objects\": [{\"id\": \"a\", \"components\": [{\"id\": \"a\", \"type\": \"TestMover\"}]}]}",
     "scene.json: /objects/0/components/0/id: duplicate id 'a' (first used at /objects/0)"},
    {"id that is not a string", "{\"objects\": [{\"id\": 5}]}", "scene.json: /objects/0/id: an id is a non-empty string"},
    {"layer above 31", "{\"objects\": [{\"layer\": 32}]}", "scene.json: /objects/0/layer: layer 32 is outside 0..31"},
    {"negative layer", "{\"objects\": [{\"layer\": -1}]}", "scene.json: /objects/0/layer: layer -1 is outside 0..31"},
    {"binding to a missing operation",
     "{\"objects\": [{\"components\": [{\"id\": \"s\", \"type\": \"TestSpinner\"}, {\"type\": \"TestLoaderProbe\", "
     "\"onPress\": [{\"target\": \"s\", \"operation\": \"Explode\"}]}]}]}",
     "scene.json: /objects/0/components/1/onPress/0/operation: TestSpinner has no operation 'Explode'"},
    {"argument to an operation that takes none",
     "{\"objects\": [{\"components\": [{\"id\": \"s\", \"type\": \"TestSpinner\"}, {\"type\": \"TestLoaderProbe\", "
     "\"onPress\": [{\"target\": \"s\", \"operation\": \"Reverse\", \"argument\": 3}]}]}]}",
     "scene.json: /objects/0/components/1/onPress/0/operation: TestSpinner.Reverse takes no argument, got 3"},
    {"string argument for an int operation",
     "{\"objects\": [{\"components\": [{\"id\": \"p\", \"type\": \"TestLoaderProbe\", \"onPress\": [{}, "
     "{\"target\": \"p\", \"operation\": \"SetCount\", \"argument\": \"three\"}]}]}]}",
     "scene.json: /objects/0/components/0/onPress/1/operation: TestLoaderProbe.SetCount takes an integer, got \"three\""},
    {"fraction for an int operation",
     "{\"objects\": [{\"components\": [{\"id\": \"p\", \"type\": \"TestLoaderProbe\", \"onPress\": [{\"target\": "
     "\"p\", \"operation\": \"SetCount\", \"argument\": 2.5}]}]}]}",
     "scene.json: /objects/0/components/0/onPress/0/operation: TestLoaderProbe.SetCount takes an integer, got 2.5"},
    {"missing argument for a string operation",
     "{\"objects\": [{\"components\": [{\"id\": \"p\", \"type\": \"TestLoaderProbe\", \"onPress\": [{\"target\": "
     "\"p\", \"operation\": \"Rename\"}]}]}]}",
     "scene.json: /objects/0/components/0/onPress/0/operation: TestLoaderProbe.Rename takes a string, got none"},
    {"binding aimed at an object",
     "{\"objects\": [{\"id\": \"a\", \"name\": \"A\", \"components\": [{\"type\": \"TestLoaderProbe\", \"onPress\": "
     "[{\"target\": \"a\", \"operation\": \"Poke\"}]}]}]}",
     "scene.json: /objects/0/components/0/onPress/0/target: a binding's target must be a component id"},
    {"binding aimed at nothing",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"onPress\": [{\"target\": \"nobody\", "
     "\"operation\": \"Poke\"}]}]}]}",
     "scene.json: /objects/0/components/0/onPress/0/target: no object or component has the id 'nobody'"},
    {"prefab file that does not exist", "{\"objects\": [{\"prefab\": \"missing.json\"}]}",
     "scene.json: /objects/0/prefab: cannot read the prefab 'missing.json'"},
    {"prefab path that is not a string", "{\"objects\": [{\"prefab\": 7}]}",
     "scene.json: /objects/0/prefab: expected the prefab's asset path"},
    {"added components of a prefab instance that are not an array",
     "{\"objects\": [{\"prefab\": \"ball.json\", \"components\": {}}]}",
     "scene.json: /objects/0/components: expected an array of components"},
    {"override of a child the prefab lacks",
     "{\"objects\": [{\"prefab\": \"ball.json\", \"overrides\": [{\"path\": \"Nope\", \"name\": \"X\"}]}]}",
     "scene.json: /objects/0/overrides/0/path: the prefab has no child 'Nope'"},
    {"override of a grandchild the prefab lacks",
     "{\"objects\": [{\"prefab\": \"ball.json\", \"overrides\": [{}, {\"path\": \"Shine/Spork\", \"tag\": \"X\"}]}]}",
     "scene.json: /objects/0/overrides/1/path: the prefab has no child 'Shine/Spork'"},
    {"override of a component the target lacks",
     "{\"objects\": [{\"prefab\": \"ball.json\", \"overrides\": [{\"components\": [{\"type\": \"TestSpinner\"}]}]}]}",
     "scene.json: /objects/0/overrides/0/components/0: 'Ball' has no component \"TestSpinner\""},
    {"bad field value in an override",
     "{\"objects\": [{\"prefab\": \"ball.json\", \"overrides\": [{\"path\": \"Shine\", \"components\": [{\"type\": "
     "\"TestSpinner\", \"degreesPerSecond\": [1]}]}]}]}",
     "scene.json: /objects/0/overrides/0/components/0/degreesPerSecond: expected a number, got array"},
    {"unknown field inside a prefab", "{\"objects\": [{\"prefab\": \"bad_field.json\"}]}",
     "bad_field.json: /components/0/degreesPerSecnd: unknown field 'degreesPerSecnd' of TestSpinner"},
    {"prefab that is not JSON", "{\"objects\": [{\"prefab\": \"not_json.json\"}]}",
     "not_json.json: not valid JSON at line 3, column 44"},
    {"prefab that holds itself", "{\"objects\": [{\"prefab\": \"self.json\"}]}",
     "self.json: /children/0/prefab: the prefab 'self.json' holds itself (self.json -> self.json)"},
    {"reference to a type the scene lacks",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"spinner\": {\"type\": \"TestSpinner\"}}]}]}",
     "scene.json: /objects/0/components/0/spinner/type: no component of type TestSpinner in the scene"},
    {"reference to a type that is not registered",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"onPress\": [{\"target\": "
     "{\"type\": \"TestNoSuchType\"}, \"operation\": \"Poke\"}]}]}]}",
     "scene.json: /objects/0/components/0/onPress/0/target/type: unknown component type 'TestNoSuchType'"},
    {"an id inside a prefab instance without the instance's id",
     "{\"objects\": [{\"prefab\": \"linked.json\", \"id\": \"left\"}, {\"components\": [{\"type\": "
     "\"TestLoaderProbe\", \"other\": \"tip\"}]}]}",
     "scene.json: /objects/1/components/0/other: no object or component has the id 'tip'"},
    {"a qualified id that clashes with one of the scene",
     "{\"objects\": [{\"id\": \"left/tip\"}, {\"prefab\": \"linked.json\", \"id\": \"left\"}]}",
     "scene.json: /objects/1/id: duplicate id 'left/tip' (first used at /objects/0)"},
    {"template reference to a missing prefab",
     "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"template\": {\"prefab\": \"missing.json\"}}]}]}",
     "scene.json: /objects/0/components/0/template/prefab: cannot read the prefab 'missing.json'"},
};

// Runs the whole table in one world, so the rows also check that a failed load does not disturb
// the ones after it.
TEST_F(SceneLoaderTest, BrokenFilesFailWithTheFileThePathAndTheReason) {
    for (const auto& c : BROKEN) {
        SCOPED_TRACE(c.what);
        // Taken afresh for each row, so that objects left behind are blamed on the row that left
        // them and not on those that follow.
        const size_t objectsBefore = world().objects().size();
        std::vector<std::string> errors;
        // A broken file that loads is recorded as a failure, but the loop goes on, and the scene
        // is discarded so that its objects do not upset the later counts.
        if (Scene* scene = Load(c.text, errors)) {
            ADD_FAILURE() << "the file loaded" << Joined(errors);
            world().DiscardScene(*scene);
            continue;
        }
        EXPECT_FALSE(errors.empty()) << "failed without a message";
        bool found = false;
        for (const auto& e : errors) {
            // One matching message is enough, since a file may raise others besides. Each message
            // must have the common form, though, whether it is the expected one or not.
            found = found || e.find(c.expected) != std::string::npos;
            EXPECT_TRUE(WellFormed(e)) << e;
        }
        EXPECT_TRUE(found) << "expected a message containing\n  " << c.expected << "\ngot" << Joined(errors);
        // Discarding the failed scene leaves nothing of it behind.
        EXPECT_EQ(world().objects().size(), objectsBefore);
    }
}

TEST_F(SceneLoaderTest, MissingSceneFileNamesTheFile) {
    Scene& scene = world().CreateScene("absent", -1);
    std::vector<std::string> errors;
    EXPECT_FALSE(SceneLoader::LoadFile(world(), scene, LOADER_ASSETS, "scenes/absent.json", errors));
    // Discarded before the ASSERT below, which may leave the test early and would then skip the
    // clean-up.
    world().DiscardScene(scene);
    ASSERT_EQ(errors.size(), 1u);
    // Compares the front of the message only, because what follows it is the reason the read
    // failed, which this test leaves open.
    EXPECT_EQ(errors[0].rfind("scenes/absent.json: cannot read the scene file", 0), 0u) << errors[0];
}

// ------------------------------------------------------------ bounds

std::string Nested(const std::string& inner, int depth) { return std::string(depth, '[') + inner + std::string(depth, ']'); }

// Builds depth objects, each inside the children array of the one before, with a leaf at the
// bottom. The nesting in JSON terms is 2 * depth + 3: an object and an array for each step, plus
// the outer object, the "objects" array and the leaf. Depth 1 therefore gives 5 levels.
std::string NestedChildren(int depth) {
    std::string text = "{\"objects\": [";
    for (int i = 0; i < depth; ++i) text += "{\"name\": \"x\", \"children\": [";
    text += "{\"name\": \"leaf\"}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

// A value nested far too deep, wherever it sits, is refused while parsing,
// before anything recurses over it, with the place where it goes too deep.
TEST_F(SceneLoaderTest, DeepNestingOfEveryKindIsRefusedAtTheLimit) {
    // Far beyond the limit of 64 and large enough that code recursing once per level would risk
    // exhausting the stack, so a check made too late would tend to show up as a crash.
    constexpr int DEEP = 100000;
    // The text and the place are std::string because they are put together at run time, unlike the
    // literals in BrokenCase.
    const struct {
        const char* what;
        std::string text;
        // The front of the expected message. It ends inside the run of "/0/0/", so a case need not
        // spell out the complete path down to the level where the limit is hit.
        std::string place;
    } cases[] = {
        {"a position", "{\"objects\": [{\"transform\": {\"position\": " + Nested("0", DEEP) + "}}]}",
         "scene.json: /objects/0/transform/position/0/0/"},
        {"a reference", "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"other\": " +
                            Nested("\"a\"", DEEP) + "}]}]}",
         "scene.json: /objects/0/components/0/other/0/0/"},
        {"a binding argument", "{\"objects\": [{\"components\": [{\"id\": \"p\", \"type\": \"TestLoaderProbe\", "
                                   "\"onPress\": [{\"target\": \"p\", \"operation\": \"SetCount\", \"argument\": " +
                                   Nested("1", DEEP) + "}]}]}]}",
         "scene.json: /objects/0/components/0/onPress/0/argument/0/0/"},
        {"an override's type", "{\"objects\": [{\"prefab\": \"ball.json\", \"overrides\": [{\"components\": "
                                   "[{\"type\": " + Nested("\"TestSpinner\"", DEEP) + "}]}]}]}",
         "scene.json: /objects/0/overrides/0/components/0/type/0/0/"},
        {"children", NestedChildren(20000), "scene.json: /objects/0/children/0/children/0/"},
        {"unclosed brackets", "{\"objects\": " + std::string(4000000, '['), "scene.json: /objects/0/0/0/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        EXPECT_EQ(Load(c.text, errors), nullptr);
        // Exactly one message: parsing stops at the limit, so neither the unknown shape of the
        // value nor a later syntax error is added. The last case has four million brackets that
        // are never closed, and still the depth is what gets reported.
        ASSERT_EQ(errors.size(), 1u) << Joined(errors);
        EXPECT_EQ(errors[0].rfind(c.place, 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(": nested deeper than 64 arrays and objects (the limit, JsonText::MAX_DEPTH)"),
                  std::string::npos)
            << errors[0];
    }
    // Children as deep as the limit allows still load.
    std::vector<std::string> errors;
    // The deepest tree of this shape that fits. With a limit of 64, (64 - 3) / 2 is 30 in integer
    // division, and 30 steps make 2 * 30 + 3 = 63 levels. One more step would make 65 and be
    // refused.
    EXPECT_NE(Load(NestedChildren((JsonText::MAX_DEPTH - 3) / 2), errors), nullptr) << Joined(errors);
}

// Names and values in messages are quoted by a short prefix, and a file
// with very many problems lists the first ones only.
TEST_F(SceneLoaderTest, MessagesStayShortAndFew) {
    // Long enough that a message quoting it in full would break the 300-character bound below
    // hundreds of times over.
    const std::string longName(100000, 'n');
    // Packs four separate problems into one object: an unknown key, an unknown component type, a
    // reference to an id that does not exist, and an offset of 10001 numbers where 3 are expected.
    // The loader has to go on after each of them to list all four.
    std::string text = "{\"objects\": [{\"" + longName + "\": 1, \"components\": [{\"type\": \"" + longName +
                       "\"}, {\"type\": \"TestLoaderProbe\", \"other\": \"" + longName + "\", \"offset\": [1";
    for (int i = 0; i < 10000; ++i) text += ", 1";
    text += "]}]}]}";
    std::vector<std::string> errors;
    EXPECT_EQ(Load(text, errors), nullptr);
    ASSERT_EQ(errors.size(), 4u) << Joined(errors);
    for (const std::string& e : errors) {
        EXPECT_TRUE(WellFormed(e)) << e;
        // Holds for the path as well as for the reason, since the unknown key is itself the last
        // part of its JSON path and must be shortened there too.
        EXPECT_LT(e.size(), 300u) << e;
    }

    text = "{\"objects\": [";
    for (int i = 0; i < 1000; ++i) text += std::string(i ? "," : "") + "{\"nme\": 1}";
    // The list still holds the four messages of the first load, and the exact count below would
    // include them.
    errors.clear();
    EXPECT_EQ(Load(text + "]}", errors), nullptr);
    // The 1000 objects have one misspelt key each. The first 100 problems are listed and one
    // closing line follows, so 101 entries are expected.
    ASSERT_EQ(errors.size(), LoadContext::MAX_ERRORS + 1);
    // This closing line speaks of the file as a whole and has no JSON path, so WellFormed would
    // return false for it. That is why it is compared as a complete text here.
    EXPECT_EQ(errors.back(), "scene.json: more than 100 problems; the rest are not listed (the limit, LoadContext::MAX_ERRORS)");
}

// A scratch asset folder for prefabs made by a test.
class PrefabFolderTest : public SceneLoaderTest {
protected:
    // A member, so the folder lasts as long as the fixture and each test starts with one of its
    // own. Files written by one test cannot be picked up as prefabs by another.
    test::TempFolder dir;
    // Must run before the load that names the file, since the loader reads prefabs from disk while
    // it loads.
    void Write(const std::string& name, const std::string& text) { test::WriteBytes(dir / name, text); }
    // Does what Load does but with the scratch folder as the asset root, so "ball.json" here means
    // the file the test wrote and not the fixture of the same name.
    Scene* LoadHere(const std::string& text, std::vector<std::string>& errors) {
        Scene& scene = world().CreateScene("scene.json", -1);
        if (SceneLoader::LoadText(world(), scene, dir.Path(), "scene.json", text, errors)) return &scene;
        world().DiscardScene(scene);
        return nullptr;
    }
};

// A prefab path names a plain file inside the asset folder: absolute paths,
// '..' and the like, FIFOs, devices, folders and files over the size limit
// are refused at once, with the place that names them.
TEST_F(PrefabFolderTest, PrefabReadsStayInsideTheAssetFolderAndUnderTheLimit) {
    // A good prefab that several of the refused paths would reach if they were followed, such as
    // "./ball.json". Their refusal therefore has to come from the form of the path and not from a
    // failed read.
    Write("ball.json", "{\"name\": \"Ball\"}");
    // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
    // here does. A loader that opened it in the ordinary way would hang the test instead of
    // failing it.
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir((dir / "folder.json").c_str(), 0700), 0);
    // Valid JSON whose size is its one problem. The name alone has MAX_FILE_BYTES characters and
    // the text around it adds 12, so the file is 12 bytes over the limit.
    Write("huge.json", "{\"name\": \"" + std::string(SceneLoader::MAX_FILE_BYTES, 'x') + "\"}");
    // Pairs a path with a part of the message it must cause. Paths of a bad form are "not an asset
    // path", while well-formed paths to something unreadable give "cannot read the prefab" and say
    // what was found there.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "'/dev/zero' is not an asset path: an absolute path"},
        {dir / "ball.json", "is not an asset path: an absolute path"},
        {"../ball.json", "'../ball.json' is not an asset path: the path has a '..' segment"},
        {"x/../ball.json", "is not an asset path: the path has a '..' segment"},
        {"./ball.json", "is not an asset path: the path has a '.' segment"},
        {"x//ball.json", "is not an asset path: the path has an empty segment"},
        {"", "'' is not an asset path: the path is empty"},
        {std::string(300, 'a'), "is not an asset path: the path is longer than 256 bytes"},
        {"fifo.json", "cannot read the prefab 'fifo.json': a FIFO, not a regular file"},
        {"folder.json", "cannot read the prefab 'folder.json': a folder, not a regular file"},
        {"huge.json", "cannot read the prefab 'huge.json': larger than 4194304 bytes (the limit, SceneLoader::MAX_FILE_BYTES)"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        // A prefab can be named in two places, as an instance among the objects and as a template
        // in a reference field. Both have to apply the same rules, so each path is tried in both,
        // with % marking where it goes.
        for (const char* form : {"{\"objects\": [{\"prefab\": %}]}",
                                 "{\"objects\": [{\"components\": [{\"type\": \"TestLoaderProbe\", \"template\": {\"prefab\": %}}]}]}"}) {
            std::string text = form;
            // dump() adds the quotes and any escapes, so the path becomes a proper JSON string
            // whatever characters it holds, the empty path included.
            text.replace(text.find('%'), 1, nlohmann::json(path).dump());
            std::vector<std::string> errors;
            EXPECT_EQ(LoadHere(text, errors), nullptr);
            ASSERT_FALSE(errors.empty());
            // The message must point at the "prefab" key itself, in either form, and not just at
            // the object or field around it.
            EXPECT_NE(errors[0].find("/prefab: "), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find(message), std::string::npos) << errors[0];
        }
    }
    // The counter-check: a plain name in the same folder loads, so the refusals above are not due
    // to the folder or to the way this test loads.
    std::vector<std::string> errors;
    EXPECT_NE(LoadHere("{\"objects\": [{\"prefab\": \"ball.json\"}]}", errors), nullptr) << Joined(errors);
}

// Prefabs that hold many copies of the next stop at the object limit;
// a chain deeper than the nesting limit stops there.
TEST_F(PrefabFolderTest, FanOutStopsAtTheObjectLimitAndDeepChainsAtTheNestingLimit) {
    // Writes two families. Each of p0 to p14 holds ten copies of the next and p15 holds none, so a
    // full expansion of p0 would need 10^15 copies of p15 and has to be cut off while it grows.
    // Each of c0 to c15 holds one copy of the next, so that family gets deep without getting wide.
    for (int i = 0; i < 16; ++i) {
        std::string kids;
        // The last p file gets no children, as there is no p16 for it to name. The fan-out thus
        // has no faulty reference, and the object limit is the one thing left to stop it.
        for (int k = 0; k < 10 && i < 15; ++k) kids += std::string(k ? "," : "") + "{\"prefab\": \"p" + std::to_string(i + 1) + ".json\"}";
        Write("p" + std::to_string(i) + ".json",
              "{\"components\": [{\"type\": \"TestSpinner\"}], \"children\": [" + kids + "]}");
        Write("c" + std::to_string(i) + ".json", "{\"children\": [{\"prefab\": \"c" + std::to_string(i + 1) + ".json\"}]}");
    }
    // Gives the chain a proper end, so that c15 names a file that exists and the depth is the sole
    // complaint.
    Write("c16.json", "{}");
    const size_t before = world().objects().size();
    std::vector<std::string> errors;
    EXPECT_EQ(LoadHere("{\"objects\": [{\"prefab\": \"p0.json\"}]}", errors), nullptr);
    // One message although the expansion was under way in many branches: reaching the limit ends
    // the expansion and is not reported again by the prefabs around it.
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].find(": the scene makes more than 50000 objects and components once its prefabs are expanded "
                             "(the limit, SceneLoader::MAX_OBJECTS)"),
              std::string::npos)
        << errors[0];
    // By the time the limit strikes, a large number of objects may have been built. Discarding the
    // scene has to remove them all.
    EXPECT_EQ(world().objects().size(), before);

    errors.clear();
    EXPECT_EQ(LoadHere("{\"objects\": [{\"prefab\": \"c0.json\"}]}", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    // The files c0 to c15 fill the 16 permitted levels and c16 would be the 17th. The message
    // belongs to c15.json because that is the file whose child goes too deep.
    EXPECT_EQ(errors[0], "c15.json: /children/0/prefab: prefabs nest deeper than 16 levels (the limit, "
                         "SceneLoader::MAX_PREFAB_DEPTH)");
}

// Overrides find children as Transform::Find does, also after an earlier
// override renamed one: the first child of the name at that point.
TEST_F(PrefabFolderTest, OverridesFollowRenamesOfEarlierOverrides) {
    // Two children share the name "a", and the inner "x" is under the first of them, which makes
    // it possible to tell which "a" a path has reached.
    Write("twins.json", "{\"name\": \"Twins\", \"children\": [{\"name\": \"a\", \"children\": [{\"name\": \"x\"}]}, "
                        "{\"name\": \"a\"}, {\"name\": \"c\"}]}");
    std::vector<std::string> errors;
    // Traced in order: the first "a" becomes "b", so the next "a" is the second child and gets the
    // tag. "b/x" then works through the new name. Renaming "c" to "a" makes two again, but the
    // second child still comes first, so the layer goes to it.
    Scene* scene = LoadHere("{\"objects\": [{\"prefab\": \"twins.json\", \"overrides\": ["
                            "{\"path\": \"a\", \"name\": \"b\"}, {\"path\": \"a\", \"tag\": \"second\"}, "
                            "{\"path\": \"b/x\", \"tag\": \"inner\"}, {\"path\": \"c\", \"name\": \"a\"}, "
                            "{\"path\": \"a\", \"layer\": 3}]}]}",
                            errors);
    ASSERT_NE(scene, nullptr) << Joined(errors);
    world().ActivateScene(*scene);
    ASSERT_NE(world().Find("Twins"), nullptr);
    Transform& root = world().Find("Twins")->transform();
    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.GetChild(0)->gameObject().name, "b");
    EXPECT_EQ(root.GetChild(0)->GetChild(0)->gameObject().tag, "inner");
    EXPECT_EQ(root.GetChild(1)->gameObject().tag, "second");
    // Both the tag and the layer ended up on this child, which shows that the last override was
    // not drawn to the newly renamed third one.
    EXPECT_EQ(root.GetChild(1)->gameObject().layer(), 3);
    EXPECT_EQ(root.GetChild(2)->gameObject().name, "a");
    EXPECT_EQ(root.GetChild(2)->gameObject().layer(), 0);
}

// Many overrides of a wide prefab cost time in proportion to their number.
// (Linear: about a second here; the square: about twenty.)
TEST_F(PrefabFolderTest, ManyOverridesOfAWidePrefabReadInLinearTime) {
    // Big enough for the two growth rates to be far apart: a search through the children for each
    // override would take up to 20000 * 20000 = 400 million steps.
    constexpr int N = 20000;
    std::string prefab = "{\"name\": \"Wide\", \"children\": [";
    std::string scene = "{\"objects\": [{\"prefab\": \"wide.json\", \"overrides\": [";
    for (int i = 0; i < N; ++i) {
        prefab += std::string(i ? "," : "") + "{\"name\": \"c" + std::to_string(i) + "\"}";
        // The overrides name the children from last to first: i = 0 names c19999. A search that
        // starts at the front, or goes on from the previous hit, gains nothing from this order.
        scene += std::string(i ? "," : "") + "{\"path\": \"c" + std::to_string(N - 1 - i) + "\", \"layer\": 5}";
    }
    Write("wide.json", prefab + "]}");
    std::vector<std::string> errors;
    // Started after the texts are built and the prefab is written, so that the time covers the
    // load alone. A steady clock is not affected when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    Scene* loaded = LoadHere(scene + "]}]}", errors);
    // Lies between the two times given above, with room on both sides, so a slower machine should
    // pass while quadratic work should not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_NE(loaded, nullptr) << Joined(errors);
    world().ActivateScene(*loaded);
    ASSERT_NE(world().Find("Wide"), nullptr);
    // The last child is the target of the first override, so this also confirms that the overrides
    // were applied and not skipped for speed.
    EXPECT_EQ(world().Find("Wide")->transform().GetChild(N - 1)->gameObject().layer(), 5);
}

// A cycle through several prefabs is named with its whole chain.
TEST_F(PrefabFolderTest, APrefabThatHoldsItselfThroughOthersIsNamedWithTheChain) {
    // Names b.json twice, so the cycle is met once through each child.
    Write("a.json", "{\"children\": [{\"prefab\": \"b.json\"}, {\"prefab\": \"b.json\"}]}");
    Write("b.json", "{\"children\": [{\"prefab\": \"a.json\"}]}");
    std::vector<std::string> errors;
    EXPECT_EQ(LoadHere("{\"objects\": [{\"prefab\": \"a.json\"}]}", errors), nullptr);
    // Two messages, one for each of the two copies of b.json. Finding the cycle in the first copy
    // does not stop the second from being read and reported.
    ASSERT_EQ(errors.size(), 2u) << Joined(errors);
    EXPECT_EQ(errors[0], "b.json: /children/0/prefab: the prefab 'a.json' holds itself (a.json -> b.json -> a.json)");
}

// An object tree as data: keys, exact local pose, components with every
// field (state too) as reflection writes it; references also name where
// their target lies relative to root ("" outside it).
nlohmann::json Describe(const GameObject& o, const GameObject& root) {
    // Turns a reference into a path from root, so that references in two different instances can
    // be compared. In the crate below the lid gives "/Lid/" and the root itself gives "/". A null
    // target and one outside root both give the empty string.
    auto where = [&root](const Object* target) -> std::string {
        // A target may be an object or a component. The first cast settles which one it is, and a
        // component is then stood for by the object that holds it.
        const auto* g = dynamic_cast<const GameObject*>(target);
        if (!g && target) g = &static_cast<const Component*>(target)->gameObject();
        std::string path;
        // Climbs from the target towards the top and puts each name in front of the path. Reaching
        // root ends the climb with a result, while running out of parents means that the target is
        // not below it.
        for (const Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
            if (&t->gameObject() == &root) return "/" + path;
            path = t->gameObject().name + "/" + path;
        }
        return "";
    };
    const Transform& t = o.transform();
    // The floats are stored as they are and later compared for equality, without a tolerance. A
    // copy whose rotation was converted back and forth on the way could differ in the last digits
    // and would be noticed.
    nlohmann::json out = {{"name", o.name},
                          {"tag", o.tag},
                          {"layer", o.layer()},
                          {"active", o.activeSelf()},
                          {"pose",
                           {t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localRotation().w,
                            t.localRotation().x, t.localRotation().y, t.localRotation().z, t.localScale().x,
                            t.localScale().y, t.localScale().z}}};
    for (const auto& c : o.components()) {
        nlohmann::json fields = nlohmann::json::object();
        // Follows the base links so that inherited fields are included too. On a name used at two
        // levels the base type's value would be the one kept, as it is written last.
        for (const TypeInfo* type = c->type(); type; type = type->base)
            for (const FieldInfo& f : type->fields) fields[f.name] = f.write(type->self(c.get()));
        if (auto* probe = dynamic_cast<const TestLoaderProbe*>(c.get())) {
            // Tells whether the reference stays in its own instance. A copied crate that still
            // pointed at the first crate's lid would give an empty string here instead of "/Lid/".
            // The template is left out because it belongs to no instance.
            fields["other at"] = where(probe->other.Get());
            fields["spinner at"] = where(probe->spinner.Get());
            for (const Binding& b : probe->onPress) fields["onPress at"].push_back(where(b.target.Get()));
        }
        // push_back turns the absent key into an array on first use, so an object without
        // components gets no "components" key. The same holds for "children" below, and both sides
        // of a comparison follow the same rule.
        out["components"].push_back({{"type", c->type()->name}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    // Passes the same root down, so that paths found deep in the tree are still measured from the
    // top of the instance.
    for (const Transform* child : t.children()) out["children"].push_back(Describe(child->gameObject(), root));
    return out;
}

// Later instances of a prefab are made by copying the first one, and must
// come out as the prefab's file makes them: the same keys, pose, components
// and fields, references into their own objects, none of the first's or
// another instance's overrides, nested prefabs and inner overrides included.
TEST_F(PrefabFolderTest, CopiedInstancesAreThePrefabAsItsFileMakesIt) {
    // The small prefab nested in the crate. Its id "gemSpin" is reached from outside as
    // "inner/gemSpin", through the id that the crate gives to that instance.
    Write("gem.json", R"({"name": "Gem", "transform": {"rotation": [10, 20, 30]},
        "components": [{"id": "gemSpin", "type": "TestSpinner", "degreesPerSecond": 12}]})");
    // Gathers what a copy could get wrong: values unlike the defaults, a turned and unevenly
    // scaled pose, references to children that come later in the file, a binding into a nested
    // prefab, a disabled component, an inactive child, and the same nested prefab with and without
    // overrides.
    Write("crate.json", R"({
      "name": "Crate", "layer": 4, "transform": {"position": [1, 2, 3], "rotation": [33, 47, 71], "scale": [1, 2, 1]},
      "components": [
        {"type": "TestLoaderProbe", "speed": 3.5, "count": 2, "label": "crate", "mood": "Angry", "offset": [1, 0, 2],
         "other": "lid", "spinner": "lidSpin", "template": {"prefab": "gem.json"},
         "onPress": [{"target": "lidSpin", "operation": "Reverse"}, {"target": "inner/gemSpin", "operation": "Reverse"}]},
        {"type": "TestSpinner", "enabled": false}
      ],
      "children": [
        {"id": "lid", "name": "Lid", "tag": "Lid", "active": false, "transform": {"rotation": [0, 0, 45]},
         "components": [{"id": "lidSpin", "type": "TestSpinner", "degreesPerSecond": 7}]},
        {"prefab": "gem.json", "id": "inner", "name": "Inner gem", "transform": {"position": [0, 1, 0]},
         "overrides": [{"components": [{"type": "TestSpinner", "degreesPerSecond": -3}]}]},
        {"prefab": "gem.json"}
      ]
    })");
    std::vector<std::string> errors;
    // A first load with a single crate has no earlier crate to copy, so its description can serve
    // as the standard for the copies made later.
    Scene* alone = LoadHere(R"({"objects": [{"prefab": "crate.json"}]})", errors);
    ASSERT_NE(alone, nullptr) << Joined(errors);
    world().ActivateScene(*alone);
    GameObject* fromFile = world().Find("Crate");
    ASSERT_NE(fromFile, nullptr);
    const nlohmann::json expected = Describe(*fromFile, *fromFile);
    // Checks the standard itself before it is used. If the file's own instance were already wrong,
    // a copy with the same mistake would compare equal and the test would pass for nothing.
    ASSERT_EQ(expected["components"][0]["fields"]["other at"], "/Lid/");
    ASSERT_EQ(expected["children"][1]["components"][0]["fields"]["degreesPerSecond"], -3.0);

    // The two overridden crates come first and the unchanged ones last. A copy taken after the
    // overrides had been applied would thus carry "first", the open lid or the emptied onPress
    // into the crates on the shelf.
    Scene* many = LoadHere(R"({"objects": [
      {"prefab": "crate.json", "name": "First", "layer": 1, "transform": {"position": [9, 9, 9]},
       "overrides": [{"components": [{"type": "TestLoaderProbe", "speed": 8, "label": "first"}]},
                     {"path": "Lid", "name": "Open lid", "active": true, "components": [{"type": "TestSpinner", "degreesPerSecond": 1}]}]},
      {"prefab": "crate.json", "name": "Second",
       "overrides": [{"components": [{"type": "TestLoaderProbe", "count": 9, "onPress": []}]}]},
      {"name": "Shelf", "children": [{"prefab": "crate.json"}, {"prefab": "crate.json", "name": "Fourth"}]}
    ]})",
                           errors);
    ASSERT_NE(many, nullptr) << Joined(errors);
    world().ActivateScene(*many);
    GameObject* shelf = world().Find("Shelf");
    ASSERT_NE(shelf, nullptr);
    ASSERT_EQ(shelf->transform().childCount(), 2);
    EXPECT_EQ(Describe(shelf->transform().GetChild(0)->gameObject(), shelf->transform().GetChild(0)->gameObject()),
              expected);
    // The fourth crate sets a name and nothing else, so changing that one key in the standard
    // gives its complete expected description.
    nlohmann::json fourth = expected;
    fourth["name"] = "Fourth";
    GameObject& fourthObject = shelf->transform().GetChild(1)->gameObject();
    EXPECT_EQ(Describe(fourthObject, fourthObject), fourth);

    // The overridden instances took their overrides, and only those.
    GameObject* first = world().Find("First");
    GameObject* second = world().Find("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(first->GetComponent<TestLoaderProbe>()->speed, 8.0f);
    // The override named speed and label but not count, so count must keep the 2 from the file.
    EXPECT_EQ(first->GetComponent<TestLoaderProbe>()->count, 2);
    EXPECT_EQ(Child(first, "Open lid")->GetComponent<TestSpinner>()->degreesPerSecond, 1.0f);
    EXPECT_EQ(second->GetComponent<TestLoaderProbe>()->count, 9);
    // An empty array in an override replaces the list; it does not mean "leave it as it was". The
    // prefab has two bindings here.
    EXPECT_TRUE(second->GetComponent<TestLoaderProbe>()->onPress.empty());
    EXPECT_EQ(second->GetComponent<TestLoaderProbe>()->label, "crate");
    // The path "Lid" still works on the second crate although the first one's lid was renamed, and
    // the spinner is the one inside this crate.
    EXPECT_EQ(second->GetComponent<TestLoaderProbe>()->spinner.Get(), Child(second, "Lid")->GetComponent<TestSpinner>());
    // One template for the prefab that the field names, shared by all.
    EXPECT_EQ(second->GetComponent<TestLoaderProbe>()->templateObject.Get(),
              first->GetComponent<TestLoaderProbe>()->templateObject.Get());
}

// Where filling the first instance's fields raised a problem or looked a
// component up by type, every instance reads its fields from the file in
// its own turn: each problem is listed for each instance, and a type names
// the first component of its kind in the scene, not one in the instance.
TEST_F(PrefabFolderTest, InstancesOfAPrefabWhoseFieldsNeedTheFileReadIt) {
    // The prefab has a spinner of its own and refers to one by type. A copy that moved the
    // reference into its own objects would give B the spinner of B, whereas reading by type must
    // give the scene's first, that of A.
    Write("typed.json", R"({"name": "Typed", "components": [{"type": "TestSpinner"},
        {"type": "TestLoaderProbe", "spinner": {"type": "TestSpinner"}}]})");
    std::vector<std::string> errors;
    Scene* scene = LoadHere(R"({"objects": [{"prefab": "typed.json", "name": "A"}, {"prefab": "typed.json", "name": "B"},
        {"prefab": "typed.json", "name": "C"}]})",
                            errors);
    ASSERT_NE(scene, nullptr) << Joined(errors);
    world().ActivateScene(*scene);
    const TestSpinner* firstSpinner = world().Find("A")->GetComponent<TestSpinner>();
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(world().Find(name)->GetComponent<TestLoaderProbe>()->spinner.Get(), firstSpinner) << name;

    // Two independent problems in one component, a value of the wrong kind and an unknown id, so
    // that the order of messages within an instance can be checked as well.
    Write("wrong.json", R"({"name": "Wrong", "components": [{"type": "TestLoaderProbe", "count": "many", "other": "nobody"}]})");
    errors.clear();
    // Two instances with another object between them. The second is not the first of its prefab,
    // yet it must report the same problems again.
    EXPECT_EQ(LoadHere(R"({"objects": [{"prefab": "wrong.json"}, {"name": "Between"}, {"prefab": "wrong.json"}]})", errors),
              nullptr);
    const std::vector<std::string> once = {
        "wrong.json: /components/0/count: expected an integer, got string",
        "wrong.json: /components/0/other: no object or component has the id 'nobody'",
    };
    // Two full rounds, one after the other. Comparing complete lists fixes both the number and the
    // order of the messages: the second instance starts after the first has listed both of its
    // problems.
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(errors, twice);
}

// ------------------------------------------------------------ good files

const char* GOOD_SCENE = R"({
  "name": "Loader test",
  "objects": [
    {
      "id": "hub", "name": "Hub", "tag": "Hub", "layer": 8,
      "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
      "components": [
        { "id": "hubSpin", "type": "TestSpinner", "degreesPerSecond": 30, "enabled": true },
        {
          "id": "probe", "type": "TestLoaderProbe",
          "speed": 2.5, "count": 7, "flag": true, "label": "hello", "offset": [0.5, -1, 4],
          "other": "arm", "spinner": "hubSpin", "template": { "prefab": "ball.json" },
          "onPress": [
            { "target": "hubSpin", "operation": "Reverse" },
            { "target": "probe", "operation": "SetCount", "argument": 3 }
          ]
        }
      ],
      "children": [
        {
          "id": "arm", "name": "Arm", "transform": { "position": [0, 1, 0] },
          "children": [{ "name": "Hand", "active": false }]
        },
        { "id": "leg", "name": "Leg", "components": [{ "type": "TestSpinner" }] }
      ]
    },
    {
      "name": "Watcher",
      "components": [{ "type": "TestLoaderProbe", "other": "probe", "spinner": "leg" }]
    }
  ]
})";

// Goes through one rich scene from load to use. Fields are checked before the bindings are
// invoked, since those calls change values that are checked here.
TEST_F(SceneLoaderTest, GoodFileBuildsObjectsHierarchyAndFields) {
    std::vector<std::string> errors;
    Scene* scene = Load(GOOD_SCENE, errors);
    ASSERT_NE(scene, nullptr) << Joined(errors);
    EXPECT_TRUE(errors.empty()) << Joined(errors);

    // Uses Named and not world().Find, because the scene is not active yet and Find would return
    // null, as is checked a few lines below.
    GameObject* hub = Named("Hub");
    ASSERT_NE(hub, nullptr);
    auto* probe = hub->GetComponent<TestLoaderProbe>();
    ASSERT_NE(probe, nullptr);
    // Built but not woken until the scene is activated.
    EXPECT_FALSE(probe->awoke);
    EXPECT_EQ(world().Find("Hub"), nullptr);
    world().ActivateScene(*scene);
    // The same pointer stays valid across the activation: the objects built by the load are woken,
    // not rebuilt.
    EXPECT_TRUE(probe->awoke);
    EXPECT_EQ(world().Find("Hub"), hub);

    EXPECT_EQ(hub->tag, "Hub");
    EXPECT_EQ(hub->layer(), 8);
    EXPECT_EQ(hub->transform().parent(), nullptr);
    ExpectNear(hub->transform().localPosition(), {1, 2, 3}, "hub position");
    ExpectNear(hub->transform().localScale(), {2, 2, 2}, "hub scale");
    // A quarter turn about y carries the forward axis from +z to +x. This also shows that the
    // file's rotation is read in degrees and in the order x, y, z.
    ExpectNear(hub->transform().forward(), {1, 0, 0}, "hub turned 90 degrees about y");

    ASSERT_EQ(hub->transform().childCount(), 2);
    GameObject* arm = &hub->transform().GetChild(0)->gameObject();
    GameObject* leg = &hub->transform().GetChild(1)->gameObject();
    EXPECT_EQ(arm->name, "Arm");
    EXPECT_EQ(leg->name, "Leg");
    // (0, 1, 0) under a parent at (1, 2, 3) scaled by 2.
    ExpectNear(arm->transform().position(), {1, 4, 3}, "arm world position");
    GameObject* hand = Child(arm, "Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->activeSelf());
    // The hand is inactive by its own flag. Its parent stays active, so the flag works downwards
    // and not up.
    EXPECT_FALSE(hand->activeInHierarchy());
    EXPECT_TRUE(arm->activeInHierarchy());

    auto* hubSpin = hub->GetComponent<TestSpinner>();
    ASSERT_NE(hubSpin, nullptr);
    EXPECT_FLOAT_EQ(hubSpin->degreesPerSecond, 30.0f);
    EXPECT_TRUE(hubSpin->enabled());
    EXPECT_TRUE(probe->enabled());
    EXPECT_TRUE(leg->GetComponent<TestSpinner>()->enabled());
    EXPECT_FLOAT_EQ(leg->GetComponent<TestSpinner>()->degreesPerSecond, 90.0f);  // the default stays

    EXPECT_FLOAT_EQ(probe->speed, 2.5f);
    EXPECT_EQ(probe->count, 7);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "hello");
    ExpectNear(probe->offset, {0.5f, -1, 4}, "probe offset");
    // The probe names "arm" at a point in the file where the arm has not been described yet, so
    // references have to be resolved after the objects exist.
    EXPECT_EQ(probe->other.Get(), arm);
    EXPECT_EQ(probe->spinner.Get(), hubSpin);

    // The template is built from the prefab, out of sight and asleep.
    GameObject* templ = probe->templateObject.Get();
    ASSERT_NE(templ, nullptr);
    EXPECT_EQ(templ->name, "Ball");
    EXPECT_FALSE(templ->activeInHierarchy());
    EXPECT_EQ(world().Find("Ball"), nullptr);
    ASSERT_NE(templ->GetComponent<TestMover>(), nullptr);
    ExpectNear(templ->GetComponent<TestMover>()->velocity, {0, 0, -6}, "template velocity");
    EXPECT_NE(Child(templ, "Shine/Spark"), nullptr);

    ASSERT_EQ(probe->onPress.size(), 2u);
    EXPECT_EQ(probe->onPress[0].target.Get(), hubSpin);
    EXPECT_EQ(probe->onPress[0].operation, "Reverse");
    // A binding written without an argument holds a null one, which is what an operation that
    // takes none expects.
    EXPECT_TRUE(probe->onPress[0].argument.is_null());
    EXPECT_EQ(probe->onPress[1].target.Get(), probe);
    // Reverse turns 30 into -30 and SetCount(3) replaces the 7 read from the file. Moving these
    // calls further up would break the checks of those two values.
    probe->onPress[0].Invoke();
    probe->onPress[1].Invoke();
    EXPECT_FLOAT_EQ(hubSpin->degreesPerSecond, -30.0f);
    EXPECT_EQ(probe->count, 3);

    // A component id read as an object reference gives its object; an object
    // id read as a component reference gives that object's component.
    GameObject* watcher = world().Find("Watcher");
    ASSERT_NE(watcher, nullptr);
    auto* watch = watcher->GetComponent<TestLoaderProbe>();
    // "probe" is the id of a component on the hub, while "other" wants an object, so the hub
    // itself is the result.
    EXPECT_EQ(watch->other.Get(), hub);
    EXPECT_EQ(watch->spinner.Get(), leg->GetComponent<TestSpinner>());
}

// Mixes disabled and enabled components on one object, so the flag is shown to act on a single
// component. The count of 4 shows that a disabled component still gets its fields.
const char* DISABLED_SCENE = R"({
  "objects": [
    {
      "name": "Shy",
      "components": [
        { "type": "TestSpinner", "enabled": false },
        { "type": "TestLoaderProbe", "enabled": false, "count": 4 },
        { "type": "TestMover", "enabled": true }
      ]
    }
  ]
})";

// "enabled": false leaves the component disabled: it wakes with its object
// (Awake) but gets no OnEnable and does not update. The load runs in a child
// process, so that a crash in it fails this test alone.
TEST_F(SceneLoaderTest, DisabledComponentLoadsDisabled) {
    // Returns an empty string for success and otherwise the first problem found. Plain returns are
    // used because it runs in a child process, where a failed EXPECT would not be recorded in the
    // parent's results.
    auto check = [this]() -> std::string {
        std::vector<std::string> errors;
        Scene* scene = Load(DISABLED_SCENE, errors);
        if (!scene) return "the scene did not load:" + Joined(errors);
        world().ActivateScene(*scene);
        GameObject* shy = world().Find("Shy");
        if (!shy) return "no Shy";
        auto* spinner = shy->GetComponent<TestSpinner>();
        auto* probe = shy->GetComponent<TestLoaderProbe>();
        auto* mover = shy->GetComponent<TestMover>();
        if (!spinner || !probe || !mover) return "a component is missing";
        if (spinner->enabled() || probe->enabled()) return "a component marked disabled is enabled";
        if (!mover->enabled()) return "the enabled component is disabled";
        // Awake must have run and OnEnable must not, which is how a component that starts disabled
        // differs from one that was enabled and then switched off: that one would have counted an
        // enable.
        if (!probe->awoke || probe->enables != 0 || probe->count != 4) return "wrong wake-up or fields on the probe";
        // Compared exactly after three frames. A spinner that updated even once would have turned
        // the object.
        const Quat before = shy->transform().localRotation();
        StepFrames(3);
        if (shy->transform().localRotation() != before) return "the disabled spinner turned its object";
        return "";
    };
    // Runs the block in a child process and expects exit code 0. The reason goes to stderr first,
    // where the failure report can show it. _Exit ends the child without running destructors or
    // exit handlers, and the scene loaded there does not exist in the parent.
    EXPECT_EXIT(
        {
            std::string problem = check();
            std::fprintf(stderr, "%s\n", problem.c_str());
            std::_Exit(problem.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The same prefab with and without changes. The second ball is altered at three depths: its root,
// a child and a grandchild. The plain one comes first and must not be touched by any of it.
const char* INSTANCE_SCENE = R"({
  "objects": [
    { "prefab": "ball.json" },
    {
      "prefab": "ball.json", "id": "second", "name": "Second ball", "layer": 3,
      "transform": { "position": [3, 0.5, 6] },
      "overrides": [
        { "components": [{ "type": "TestMover", "velocity": [0, 0, 0] }] },
        {
          "path": "Shine", "tag": "Shiny", "layer": 4, "transform": { "scale": [0.5, 0.5, 0.5] },
          "components": [{ "type": "TestSpinner", "degreesPerSecond": -90 }]
        },
        { "path": "Shine/Spark", "name": "Glint", "active": false }
      ]
    },
    { "name": "Pointer", "components": [{ "type": "TestLoaderProbe", "other": "second" }] }
  ]
})";

// Checks both balls, since an override that leaked would show up on the plain one and not on the
// one it was written for.
TEST_F(SceneLoaderTest, PrefabInstanceTakesOverridesOfFieldsAndObjectKeys) {
    LoadAndActivate(INSTANCE_SCENE);

    GameObject* plain = world().Find("Ball");
    GameObject* second = world().Find("Second ball");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(second, nullptr);

    // The instance without overrides is the prefab as written.
    ExpectNear(plain->GetComponent<TestMover>()->velocity, {0, 0, -6}, "plain velocity");
    GameObject* plainShine = Child(plain, "Shine");
    ASSERT_NE(plainShine, nullptr);
    EXPECT_EQ(plainShine->tag, "Untagged");
    EXPECT_EQ(plainShine->layer(), 0);
    EXPECT_FLOAT_EQ(plainShine->GetComponent<TestSpinner>()->degreesPerSecond, 180.0f);
    ExpectNear(plainShine->transform().localPosition(), {0, 0.3f, 0}, "plain shine position");
    EXPECT_NE(Child(plain, "Shine/Spark"), nullptr);

    // Root keys of the instance replace the prefab's.
    EXPECT_EQ(second->layer(), 3);
    ExpectNear(second->transform().localPosition(), {3, 0.5f, 6}, "second position");
    ExpectNear(second->GetComponent<TestMover>()->velocity, {0, 0, 0}, "second velocity");

    GameObject* shine = Child(second, "Shine");
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(shine->tag, "Shiny");
    EXPECT_EQ(shine->layer(), 4);
    ExpectNear(shine->transform().localScale(), {0.5f, 0.5f, 0.5f}, "shine scale");
    // The override's transform gives a scale and nothing else. Keys it leaves out keep the
    // prefab's values, so an override merges with the transform and does not reset it.
    ExpectNear(shine->transform().localPosition(), {0, 0.3f, 0}, "shine keeps the prefab's position");
    EXPECT_FLOAT_EQ(shine->GetComponent<TestSpinner>()->degreesPerSecond, -90.0f);
    // The rename took effect, so the old path finds nothing and the grandchild is reached as
    // "Shine/Glint".
    EXPECT_EQ(Child(second, "Shine/Spark"), nullptr);
    GameObject* glint = Child(second, "Shine/Glint");
    ASSERT_NE(glint, nullptr);
    EXPECT_FALSE(glint->activeSelf());

    // The instance's id belongs to the scene.
    EXPECT_EQ(world().Find("Pointer")->GetComponent<TestLoaderProbe>()->other.Get(), second);
}

// Neither instance has an id, and the scene uses "tip" for an object of its own, an id that
// linked.json also uses inside. The override on the right one refers to "outerSpin", which is an
// id of the scene.
const char* TWIN_SCENE = R"({
  "objects": [
    { "prefab": "linked.json", "name": "Left" },
    {
      "prefab": "linked.json", "name": "Right",
      "overrides": [{ "components": [{ "type": "TestLoaderProbe", "label": "right", "spinner": "outerSpin" }] }]
    },
    { "id": "tip", "name": "Scene tip", "components": [{ "id": "outerSpin", "type": "TestSpinner" }] }
  ]
})";

// Ids inside a prefab belong to each instance: the same ids in two
// instances and in the scene do not clash, and each instance's references
// stay inside it.
TEST_F(SceneLoaderTest, InstancesOfOnePrefabHaveTheirOwnIds) {
    // After this the scene holds three objects known as "tip" in their own files, and the checks
    // below tell them apart by pointer.
    LoadAndActivate(TWIN_SCENE);

    GameObject* left = world().Find("Left");
    GameObject* right = world().Find("Right");
    GameObject* sceneTip = world().Find("Scene tip");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(sceneTip, nullptr);
    GameObject* leftTip = Child(left, "Tip");
    GameObject* rightTip = Child(right, "Tip");
    ASSERT_NE(leftTip, nullptr);
    ASSERT_NE(rightTip, nullptr);

    auto* leftProbe = left->GetComponent<TestLoaderProbe>();
    auto* rightProbe = right->GetComponent<TestLoaderProbe>();
    EXPECT_EQ(leftProbe->other.Get(), leftTip);
    EXPECT_EQ(leftProbe->spinner.Get(), leftTip->GetComponent<TestSpinner>());
    ASSERT_EQ(leftProbe->onPress.size(), 1u);
    EXPECT_EQ(leftProbe->onPress[0].target.Get(), leftTip->GetComponent<TestSpinner>());

    // The right probe's "other" was not overridden, so it still comes from the prefab's file and
    // means this instance's tip, not the scene's "tip".
    EXPECT_EQ(rightProbe->other.Get(), rightTip);
    ASSERT_EQ(rightProbe->onPress.size(), 1u);
    EXPECT_EQ(rightProbe->onPress[0].target.Get(), rightTip->GetComponent<TestSpinner>());
    // An override may name an id of the scene.
    EXPECT_EQ(rightProbe->label, "right");
    // The same id rules depend on where a reference is written: text in the prefab looks inside
    // the instance, while text in the scene's override looks in the scene.
    EXPECT_EQ(rightProbe->spinner.Get(), sceneTip->GetComponent<TestSpinner>());
    EXPECT_EQ(leftProbe->label, "");
}

// The board stands between the two instances, so when the type reference is resolved there are
// matching spinners both before and after it in the file.
const char* REACHING_SCENE = R"({
  "objects": [
    { "prefab": "linked.json", "id": "left", "name": "Left" },
    {
      "name": "Board",
      "components": [
        {
          "type": "TestLoaderProbe",
          "other": "left/tip",
          "spinner": "left/tipSpin",
          "onPress": [{ "target": {"type": "TestSpinner"}, "operation": "Reverse" }]
        }
      ]
    },
    { "prefab": "linked.json", "id": "right", "name": "Right" }
  ]
})";

// The file that holds a prefab instance reaches the instance's ids as
// instance/id, and any reference may name the first component of a type in
// the scene ({"type": name}), so a prefab's own parts can be wired to the
// scene around it without naming it.
const char* ADDED_SCENE = R"({
  "objects": [
    {
      "prefab": "ball.json", "name": "Spun ball",
      "components": [{ "type": "TestSpinner", "degreesPerSecond": 45 }, { "type": "TestLoaderProbe", "other": "pointer" }]
    },
    { "id": "pointer", "name": "Pointer", "components": [{ "type": "TestLoaderProbe", "spinner": { "prefab": "spinner.json" } }] }
  ]
})";

// An instance's own components come after the prefab's root components and
// reach the ids of the file that holds it; a component reference may name a
// prefab, whose template's component it takes.
TEST_F(SceneLoaderTest, AnInstanceAddsComponentsAndAComponentReferenceTakesATemplate) {
    // The reference to "pointer" is written before that object appears in the file, so added
    // components get their references late as well.
    LoadAndActivate(ADDED_SCENE);
    GameObject* ball = world().Find("Spun ball");
    ASSERT_NE(ball, nullptr);
    // Three components: the mover that the prefab brings, then the spinner and the probe added by
    // the instance, in the order written.
    ASSERT_EQ(ball->components().size(), 3u);
    EXPECT_NE(dynamic_cast<TestMover*>(ball->components()[0].get()), nullptr);
    ASSERT_NE(ball->GetComponent<TestSpinner>(), nullptr);
    EXPECT_FLOAT_EQ(ball->GetComponent<TestSpinner>()->degreesPerSecond, 45.0f);
    EXPECT_EQ(ball->GetComponent<TestLoaderProbe>()->other.Get(), world().Find("Pointer"));
    EXPECT_NE(Child(ball, "Shine"), nullptr) << "the prefab's children are there too";

    // The field holds a component but the file names a prefab, so the loader builds the template
    // and takes the TestSpinner from it.
    const TestSpinner* fromTemplate = world().Find("Pointer")->GetComponent<TestLoaderProbe>()->spinner.Get();
    ASSERT_NE(fromTemplate, nullptr);
    EXPECT_FLOAT_EQ(fromTemplate->degreesPerSecond, 30.0f);
    EXPECT_EQ(fromTemplate->gameObject().name, "Spinner");
    EXPECT_FALSE(fromTemplate->gameObject().activeInHierarchy()) << "a template never wakes";
}

TEST_F(SceneLoaderTest, QualifiedIdsReachIntoInstancesAndTypesNameTheFirstOfTheirKind) {
    LoadAndActivate(REACHING_SCENE);
    // Child passes a null on, so an instance that was not found ends at the checks below and not
    // in a crash.
    GameObject* leftTip = Child(world().Find("Left"), "Tip");
    GameObject* rightTip = Child(world().Find("Right"), "Tip");
    ASSERT_NE(leftTip, nullptr);
    ASSERT_NE(rightTip, nullptr);
    auto* board = world().Find("Board")->GetComponent<TestLoaderProbe>();
    EXPECT_EQ(board->other.Get(), leftTip);
    EXPECT_EQ(board->spinner.Get(), leftTip->GetComponent<TestSpinner>());
    // The first TestSpinner in creation order is the left instance's, even
    // though the right one is built after the board.
    ASSERT_EQ(board->onPress.size(), 1u);
    EXPECT_EQ(board->onPress[0].target.Get(), leftTip->GetComponent<TestSpinner>());
    // Read before the call, so that the test depends on the sign being flipped and not on the
    // speed written in the fixture.
    const float before = leftTip->GetComponent<TestSpinner>()->degreesPerSecond;
    board->onPress[0].Invoke();
    EXPECT_FLOAT_EQ(leftTip->GetComponent<TestSpinner>()->degreesPerSecond, -before);
    // The instances keep their own wiring.
    EXPECT_EQ(world().Find("Right")->GetComponent<TestLoaderProbe>()->other.Get(), rightTip);
}

// Every value of good files, swapped in turn for values of other kinds,
// gives either a clean load or a failure with well-formed messages.
TEST_F(SceneLoaderTest, ValuesOfTheWrongKindNeverCrashTheLoader) {
    // One value of each JSON kind, with a negative number and a fraction besides, since fields
    // such as layer and count refuse these for different reasons. The empty array and object try
    // the code that expects entries inside them.
    const nlohmann::json replacements[] = {nullptr, -1, 1.5, "x", true, nlohmann::json::array(), nlohmann::json::object()};
    int failures = 0;
    for (const char* text : {GOOD_SCENE, INSTANCE_SCENE, TWIN_SCENE, REACHING_SCENE}) {
        const nlohmann::json original = nlohmann::json::parse(text);
        // The places are gathered before anything is changed. The walk keeps pointers into
        // original, which stays constant, so they remain valid throughout.
        std::vector<nlohmann::json::json_pointer> places;
        // An explicit stack in place of recursion. It starts with the empty pointer, which means
        // the document itself, so the whole scene is swapped out once for each replacement as
        // well.
        std::vector<std::pair<nlohmann::json::json_pointer, const nlohmann::json*>> stack{
            {nlohmann::json::json_pointer(), &original}};
        while (!stack.empty()) {
            // Copies the entry, as the pop on the next line destroys the one on the stack.
            auto [where, value] = stack.back();
            stack.pop_back();
            places.push_back(where);
            if (value->is_object())
                for (auto it = value->begin(); it != value->end(); ++it) stack.push_back({where / it.key(), &it.value()});
            if (value->is_array())
                for (size_t i = 0; i < value->size(); ++i) stack.push_back({where / i, &(*value)[i]});
        }
        for (const auto& where : places)
            for (const auto& replacement : replacements) {
                // Starts from a fresh copy each time, so a document differs from the good one in a
                // single place and a failure can be traced to it.
                nlohmann::json mutated = original;
                mutated[where] = replacement;
                std::vector<std::string> errors;
                Scene* scene = Load(mutated.dump(), errors);
                if (scene) {
                    // Some swaps are harmless, such as "x" for a name, so loading is allowed. What
                    // is not allowed is a load that succeeds and reports problems at the same
                    // time.
                    EXPECT_TRUE(errors.empty()) << where.to_string() << " = " << replacement.dump() << Joined(errors);
                    // Done on each success, because thousands of documents go through one world
                    // and their objects would pile up. The failed ones were already discarded in
                    // Load.
                    world().DiscardScene(*scene);
                } else {
                    ++failures;
                    // A failure without a message would leave the user of the file with nothing to
                    // go on, so silence counts as an error even though the load was rightly
                    // refused.
                    EXPECT_FALSE(errors.empty()) << where.to_string() << " = " << replacement.dump();
                }
                for (const auto& e : errors) EXPECT_TRUE(WellFormed(e)) << e;
            }
    }
    // Guards the test against passing for nothing: if the swaps did not reach the loader, each
    // load would succeed and the checks on messages would not run at all.
    EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace droplet
