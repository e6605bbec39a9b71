/*
 * Checks which changes to a world move its state hash. For each row of a table, the test builds a
 * small scene afresh, hashes it, applies one change and hashes it again. The row says whether the
 * two hashes must differ. A component defined here feeds two fields of its own into the hash, so
 * the table also covers state that belongs to no transform.
 */
#include "platform/scene/StateHash.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {
namespace {

// Shows a number that no transform shows, like a score label.
class Scoreboard : public Component {
public:
    int points = 3;
    float seconds = 1.5f;
    void HashState(StateHasher& hash) const override {
        hash.Int(points);
        hash.Number(seconds);
    }
};

class StateHashTest : public EngineWorld {
protected:
    // A turned, scaled crate with a child and a scoreboard, and a template
    // under a hidden holder.
    void Build() {
        crate = world().CreateGameObject("Crate");
        // Starting values must differ from those the cases set, as layer 9 becomes 10 and points
        // go from 3 to 4. An equal value would change nothing and fail its case.
        crate->tag = "obstacle";
        crate->SetLayer(9);
        crate->transform().SetPosition(Vec3(1.0f, 2.0f, 3.0f));
        crate->transform().SetEulerAngles(Vec3(10.0f, 30.0f, 0.0f));
        crate->transform().SetLocalScale(Vec3(2.0f, 1.0f, 1.0f));
        board = crate->AddComponent<Scoreboard>();
        lid = world().CreateGameObject("Lid", &crate->transform());
        GameObject* holder = world().CreateGameObject("Templates");
        // Only the holder is marked hidden, so the template's case also checks that hiding reaches
        // down to children.
        holder->hidden = true;
        hiddenTemplate = world().CreateGameObject("Template", &holder->transform());
    }

    // Null until Build runs, and refilled by each Build.
    GameObject* crate = nullptr;
    GameObject* lid = nullptr;
    GameObject* hiddenTemplate = nullptr;
    Scoreboard* board = nullptr;
};

// Each change a player could see moves the hash; what no one sees (a
// hidden template, the sign of a quaternion, noise below the quantum) does not.
TEST_F(StateHashTest, EverythingAPlayerSeesIsInTheHashAndNothingElse) {
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool seen;
    };
    // The lambdas capture this rather than the objects, because the table is made before any
    // Build, while the pointers are still null.
    const std::vector<Case> cases = {
        {"name", [this] { crate->name = "Box"; }, true},
        {"tag", [this] { crate->tag = "Fire"; }, true},
        {"layer", [this] { crate->SetLayer(10); }, true},
        {"active flag", [this] { lid->SetActive(false); }, true},
        {"position", [this] { crate->transform().Translate(Vec3(0.0f, 0.0f, 0.001f)); }, true},
        {"rotation alone", [this] { crate->transform().Rotate(Vec3(0, 1, 0), 1.0f); }, true},
        {"a child's rotation", [this] { lid->transform().SetEulerAngles(Vec3(0, 0, 5)); }, true},
        {"scale", [this] { crate->transform().SetLocalScale(Vec3(2.0f, 1.0f, 1.5f)); }, true},
        {"enabled component", [this] { board->SetEnabled(false); }, true},
        {"a component's own whole number", [this] { board->points = 4; }, true},
        {"a component's own number", [this] { board->seconds = 1.4f; }, true},
        {"a hidden template", [this] { hiddenTemplate->transform().SetPosition(Vec3(9, 9, 9)); }, false},
        {"the quaternion's sign",
         [this] { crate->transform().SetRotation(-crate->transform().rotation()); }, false},
        {"noise below 1e-4", [this] { crate->transform().Translate(Vec3(0.0f, 0.0f, 1e-6f)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new world for each case keeps changes from adding up. Build must follow, since the
        // pointers still refer to the previous world's objects.
        ResetWorld();
        Build();
        const uint64_t before = StateHash::Of(world());
        c.apply();
        // One comparison covers both directions: a missed visible change gives false against true,
        // and a hash moved by hidden state gives true against false.
        EXPECT_EQ(StateHash::Of(world()) != before, c.seen);
    }
}

}  // namespace
}  // namespace droplet::test
