/*
 * Exercises the physics components through a whole engine world: objects are built with colliders
 * and controllers, frames are stepped, then positions, callbacks and queries are checked. Two
 * small components act as probes, one moving itself through a CharacterController and one sitting
 * on a trigger, and both store the names their callbacks report so a test can compare whole lists.
 * Changes to a collider are checked by raycasts straight after them or one frame later. The layer
 * collision table is shared by all worlds, so the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {
namespace {

// Runs forward like the game's runner: speed along z plus gravity, and
// records what it touched.
class Runner : public Component {
public:
    float speed = 8.0f;
    float fall = 0.0f;
    std::vector<std::string> hits;
    std::vector<std::string> entered, exited;
    CharacterController* cc = nullptr;

    // Looks the controller up once. MakeRunner adds the CharacterController to the same object
    // first, and Update uses the pointer without a check.
    void Start() override { cc = gameObject().GetComponent<CharacterController>(); }
    void Update() override {
        float dt = world().time.deltaTime();
        // On the ground the fall speed is held at -1 m/s rather than 0, so each move still presses
        // down and meets the ground. In the air it builds up by 9.81 m/s for each second.
        fall = cc->isGrounded() ? -1.0f : fall - 9.81f * dt;
        cc->Move(Vec3(0, fall * dt, speed * dt));
    }
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        // The ground is touched while running, so it is left out. Tests can then read an empty
        // list as "met no obstacle".
        if (hit.gameObject->name != "ground") hits.push_back(hit.gameObject->name);
    }
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { exited.push_back(other.gameObject().name); }
};

// A trigger that notes who passed and can destroy what enters it.
class Gate : public Component {
public:
    std::vector<std::string> entered, exited;
    bool destroyOnEnter = false;
    void OnTriggerEnter(Collider& other) override {
        entered.push_back(other.gameObject().name);
        // Destroys the object that entered from inside the callback itself, while physics is still
        // reporting the entry. The name is stored first, so the entry is recorded either way.
        if (destroyOnEnter) world().Destroy(&other.gameObject());
    }
    void OnTriggerExit(Collider& other) override { exited.push_back(other.gameObject().name); }
};

class PhysicsComponentsTest : public EngineWorld {
protected:
    // The reset runs on both sides of a test: before, so that a pair ignored elsewhere cannot leak
    // in, and after, so that this test's own pairs do not leak out.
    PhysicsComponentsTest() { PhysicsWorld::ResetLayerCollisions(); }
    ~PhysicsComponentsTest() override { PhysicsWorld::ResetLayerCollisions(); }

    // Makes a box whose size comes from the object's scale, with the position as its centre. For
    // example y -0.5 with scale 1 spans -1 to 0, which puts the top of the ground boxes at y = 0.
    GameObject* Box(const std::string& name, Vec3 position, Vec3 scale, int layer = 0, bool trigger = false) {
        GameObject* o = world().CreateGameObject(name);
        o->SetLayer(layer);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(scale);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetTrigger(trigger);
        return o;
    }
    // The player stands on layer 8, which the layer test relies on, and starts 0.1 m above the
    // ground, so it has to settle first.
    Runner* MakeRunner() {
        GameObject* p = world().CreateGameObject("player");
        p->SetLayer(8);
        p->transform().SetPosition({0, 0.1f, 0});
        p->AddComponent<CharacterController>();
        return p->AddComponent<Runner>();
    }
};

TEST_F(PhysicsComponentsTest, ARunnerStaysOnTheGroundAndStopsAtAWallWithAReport) {
    Box("ground", {0, -0.5f, 50}, {10, 1, 120});
    Box("wall", {0, 1, 40}, {10, 2, 0.2f});
    Runner* r = MakeRunner();
    // Steps one frame at a time so that the assert names the first frame on which the runner
    // sinks, instead of only seeing the end position.
    for (int i = 0; i < 600; ++i) {
        StepFrames(1);
        ASSERT_GT(r->transform().position().y, -0.05f) << "fell through at frame " << i;
    }
    // The wall's near face is at 40 - 0.1 = 39.9 and the capsule's radius takes another 0.5, so
    // the runner stops near z 39.4. The tolerance of 0.2 leaves room for the gap a controller
    // keeps.
    EXPECT_NEAR(r->transform().position().z, 40.0f - 0.1f - 0.5f, 0.2f);
    ASSERT_FALSE(r->hits.empty());
    EXPECT_EQ(r->hits.front(), "wall");
    EXPECT_TRUE(r->cc->isGrounded());
}

TEST_F(PhysicsComponentsTest, CollidersFollowTheirMovedObjects) {
    Box("ground", {0, -0.5f, 50}, {10, 1, 120});
    GameObject* wall = Box("wall", {0, 1, 200}, {10, 2, 0.2f});
    Runner* r = MakeRunner();
    // Lets the runner get going while the wall is still far off at z 200, so that the move happens
    // to a collider physics already knows. At 8 m/s the following 2 seconds would carry the runner
    // 16 m, well past z 5, if the wall had stayed behind in physics.
    StepFrames(10);
    wall->transform().SetPosition({0, 1, 5});  // moved in front of the runner, as recyclers do
    StepSeconds(2);
    EXPECT_LT(r->transform().position().z, 5.0f);
    EXPECT_FALSE(r->hits.empty());
}

TEST_F(PhysicsComponentsTest, ChangingAColliderSizeReachesPhysics) {
    GameObject* wall = Box("wall", {0, 1, 10}, {1, 1, 1});
    StepFrames(1);
    // The ray runs along x = 3, while the unit box reaches only to x = 0.5, so it misses.
    EXPECT_FALSE(Physics::Raycast(world(), {3, 1, 0}, {0, 0, 1}, 100.0f));
    // With a scale of 1 the new size spans x -4 to 4 and z 9.9 to 10.1. The same ray now hits at
    // 9.9, and no frame is stepped between the setter and the query.
    wall->GetComponent<BoxCollider>()->SetSize(Vec3(8, 2, 0.2f));
    auto hit = Physics::Raycast(world(), {3, 1, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.9f, 1e-3f);
}

// Whatever changes a collider reaches the very next query, with no frame in
// between: its own or an ancestor's move (also when the parent's pose was
// still to be worked out), its object's layer, its setters, and a value a
// tool wrote followed by OnValidate. Each box starts in reach of a ray down
// "here" and out of reach of one 3 m along x, "there".
TEST_F(PhysicsComponentsTest, EveryChangeToAColliderReachesTheNextQuery) {
    struct Case {
        const char* what;
        std::function<void(GameObject& grandparent, GameObject& parent, GameObject& box)> change;
        // Whether the ray down "here" and the one down "there" should hit once the change is made.
        // A plain move gives false and true, and a box that queries leave out gives false and
        // false.
        bool hereAfter, thereAfter;
    };
    const Vec3 along(3, 0, 0);
    // The size case expects both rays to hit: 7 m wide and still centred, the box spans x -3.5 to
    // 3.5 and so covers 0 and 3. The trigger case expects neither, because these raycasts do not
    // ask for triggers.
    const std::vector<Case> cases = {
        {"its own move", [&](GameObject&, GameObject&, GameObject& b) { b.transform().SetLocalPosition(along); }, false,
         true},
        {"its parent's move", [&](GameObject&, GameObject& p, GameObject&) { p.transform().SetLocalPosition(along); },
         false, true},
        {"its grandparent's move over a parent still to be placed",
         [&](GameObject& g, GameObject& p, GameObject&) {
             // Writes the parent first without shifting it, so that its pose is pending when the
             // grandparent moves. Only the translation below should carry the box to "there".
             p.transform().SetLocalPosition(Vec3(0.0f));
             g.transform().Translate(along);
         },
         false, true},
        {"its centre", [&](GameObject&, GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->SetCenter(along); },
         false, true},
        {"its size",
         [&](GameObject&, GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->SetSize(Vec3(7, 1, 1)); }, true,
         true},
        {"its layer, one the ray leaves out", [&](GameObject&, GameObject&, GameObject& b) { b.SetLayer(2); }, false,
         false},
        {"made a trigger", [&](GameObject&, GameObject&, GameObject& b) { b.GetComponent<BoxCollider>()->SetTrigger(true); },
         false, false},
        {"a tool's write and OnValidate",
         [&](GameObject&, GameObject&, GameObject& b) {
             auto* box = b.GetComponent<BoxCollider>();
             std::vector<std::string> errors;
             LoadContext ctx;
             ctx.errors = &errors;
             // Writes the field through reflection instead of calling SetCenter, so it is the
             // OnValidate below that has to pass the new centre on to physics.
             ReadField(*box->type()->FindField("center"), box, Json::array({3, 0, 0}), ctx);
             // The assert leaves only this lambda, not the test. After a failed read OnValidate is
             // skipped and the raycasts that follow still run.
             ASSERT_TRUE(errors.empty()) << errors.front();
             box->OnValidate();
         },
         false, true},
    };
    const Vec3 down(0, -1, 0);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Each case gets its own place, at z 10, 20, 30 and so on, so a box from one case cannot
        // answer the rays of another.
        const Vec3 at(0, 0, 10.0f * static_cast<float>(i + 1));
        GameObject* grandparent = world().CreateGameObject("grandparent");
        grandparent->transform().SetPosition(at);
        GameObject* parent = world().CreateGameObject("parent");
        parent->transform().SetParent(&grandparent->transform(), false);
        GameObject* box = Box("box", at, {1, 1, 1});
        box->transform().SetParent(&parent->transform(), false);
        // Box placed the object at `at`, and it now hangs below a grandparent that is itself at
        // `at`. Zeroing the local position makes the two coincide.
        box->transform().SetLocalPosition(Vec3(0.0f));
        StepFrames(1);
        // Checks the starting state before the change. Without it a case could pass because the
        // box was never where the rays expect it.
        ASSERT_TRUE(Physics::Raycast(world(), at + Vec3(0, 3, 0), down, 5.0f));
        ASSERT_FALSE(Physics::Raycast(world(), at + along + Vec3(0, 3, 0), down, 5.0f));

        cases[i].change(*grandparent, *parent, *box);
        EXPECT_EQ(Physics::Raycast(world(), at + Vec3(0, 3, 0), down, 5.0f).has_value(), cases[i].hereAfter);
        EXPECT_EQ(Physics::Raycast(world(), at + along + Vec3(0, 3, 0), down, 5.0f).has_value(), cases[i].thereAfter);
        world().Destroy(grandparent);
        // Gives the destroyed hierarchy a frame to go before the next one is built.
        StepFrames(1);
    }
}

// A turn reaches physics whenever it moves the shape: a long box turned a
// quarter, and a sphere set off its object's centre swinging round. A
// sphere turning about its own centre has nothing to redo (and still
// answers where it is).
TEST_F(PhysicsComponentsTest, TurnsThatMoveAShapeReachPhysics) {
    // The plank spans x -3 to 3 and z 9.9 to 10.1. After a quarter turn about y it spans z 7 to 13
    // and only 0.1 m either side of x 0, so the rays at (2.5, 10) and (0, 12.5) swap their
    // answers.
    GameObject* plank = Box("plank", {0, 1, 10}, {6, 1, 0.2f});
    GameObject* swing = world().CreateGameObject("swing");
    swing->transform().SetPosition({0, 1, 20});
    auto* bob = swing->AddComponent<SphereCollider>();
    bob->SetCenter(Vec3(2, 0, 0));
    bob->SetRadius(0.3f);
    GameObject* top = world().CreateGameObject("top");
    top->transform().SetPosition({0, 1, 30});
    top->AddComponent<SphereCollider>()->SetRadius(0.3f);
    StepFrames(1);
    const Vec3 down(0, -1, 0);
    EXPECT_TRUE(Physics::Raycast(world(), {2.5f, 3, 10}, down, 5.0f));
    EXPECT_FALSE(Physics::Raycast(world(), {0, 3, 12.5f}, down, 5.0f));
    EXPECT_TRUE(Physics::Raycast(world(), {2, 3, 20}, down, 5.0f));

    plank->transform().SetEulerAngles({0, 90, 0});
    swing->transform().SetEulerAngles({0, 90, 0});  // the bob swings to z 18
    top->transform().SetEulerAngles({0, 37, 0});
    StepFrames(1);
    EXPECT_FALSE(Physics::Raycast(world(), {2.5f, 3, 10}, down, 5.0f));
    EXPECT_TRUE(Physics::Raycast(world(), {0, 3, 12.5f}, down, 5.0f));
    EXPECT_FALSE(Physics::Raycast(world(), {2, 3, 20}, down, 5.0f));
    EXPECT_TRUE(Physics::Raycast(world(), {0, 3, 18}, down, 5.0f));
    EXPECT_TRUE(Physics::Raycast(world(), {0, 3, 30}, down, 5.0f));
    top->transform().SetPosition({1, 1, 30});
    StepFrames(1);
    EXPECT_TRUE(Physics::Raycast(world(), {1, 3, 30}, down, 5.0f)) << "moved after a turn that changed nothing";
    // x 0.5 is half a metre from both the old centre at 0 and the new one at 1, outside the radius
    // of 0.3, so the sphere must not be found there.
    EXPECT_FALSE(Physics::Raycast(world(), {0.5f, 3, 30}, down, 5.0f));
}

TEST_F(PhysicsComponentsTest, TriggersTellBothSidesOncePerEntryAndOnLeaving) {
    Box("ground", {0, -0.5f, 50}, {10, 1, 120});
    GameObject* gate = Box("gate", {0, 1, 5}, {6, 2, 0.5f}, 0, true);
    auto* g = gate->AddComponent<Gate>();
    Runner* r = MakeRunner();
    StepSeconds(3);
    // Comparing whole lists also catches repeats: an entry reported on each frame spent inside
    // would give "player" several times. In 3 seconds at 8 m/s the runner is far beyond the gate's
    // back face at z 5.25, so the exit has been raised too.
    EXPECT_EQ(g->entered, (std::vector<std::string>{"player"}));
    EXPECT_EQ(g->exited, (std::vector<std::string>{"player"}));
    EXPECT_EQ(r->entered, (std::vector<std::string>{"gate"}));
    EXPECT_EQ(r->exited, (std::vector<std::string>{"gate"}));
}

TEST_F(PhysicsComponentsTest, ScenerySittingInATriggerRaisesNothing) {
    Box("ground", {0, -0.5f, 50}, {10, 1, 120});
    // The pickup spans y 0 to 1, so its lower face rests exactly on the top of the ground. Even
    // that contact must not count as an entry.
    auto* g = Box("pickup", {0, 0.5f, 5}, {1, 1, 1}, 0, true)->AddComponent<Gate>();
    StepFrames(5);
    EXPECT_TRUE(g->entered.empty());
}

TEST_F(PhysicsComponentsTest, DestroyingAnObjectInsideATriggerCallsNothingOnTheDeadObject) {
    Box("ground", {0, -0.5f, 50}, {10, 1, 120});
    auto* g = Box("gate", {0, 1, 3}, {6, 2, 0.5f}, 0, true)->AddComponent<Gate>();
    g->destroyOnEnter = true;
    // Held as a Ref, which tests false once the runner is destroyed. A raw pointer could not be
    // checked after that.
    Ref<Runner> r = MakeRunner();
    StepSeconds(2);  // would crash (sanitizer) or record on a freed runner
    EXPECT_FALSE(r);
    EXPECT_EQ(g->entered, (std::vector<std::string>{"player"}));
    // Being destroyed inside the trigger does not count as leaving it.
    EXPECT_TRUE(g->exited.empty());
}

TEST_F(PhysicsComponentsTest, IgnoredLayersPassWallsAndTriggersAndTheSwitchOutlivesASceneLoad) {
    Physics::IgnoreLayerCollision(8, 9, true);
    ASSERT_TRUE(LoadTestScene(1));  // a scene load alone leaves the switches as they are
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    // The pair has no order: set as (8, 9), it reads the same as (9, 8).
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Box("ground", {0, -0.5f, 50}, {10, 1, 120});
    Box("wall", {0, 1, 4}, {10, 2, 0.2f}, 9);
    auto* g = Box("fire", {0, 1, 8}, {6, 2, 0.5f}, 9, true)->AddComponent<Gate>();
    Runner* r = MakeRunner();
    StepSeconds(2);
    // Two seconds at 8 m/s is about 16 m, so passing 12 means the runner went through both the
    // wall at 4 and the trigger at 8.
    EXPECT_GT(r->transform().position().z, 12.0f);
    EXPECT_TRUE(r->hits.empty());
    EXPECT_TRUE(g->entered.empty());
    // Switched back on only when the runner is past the first wall and the trigger, so the new
    // wall at z 30 is the only obstacle on layer 9 still ahead of it.
    Physics::IgnoreLayerCollision(8, 9, false);
    Box("wall2", {0, 1, 30}, {10, 2, 0.2f}, 9);
    StepSeconds(3);
    ASSERT_FALSE(r->hits.empty());  // pressing on it reports it every frame
    for (const auto& h : r->hits) EXPECT_EQ(h, "wall2");
}

TEST_F(PhysicsComponentsTest, QueriesAnswerWithColliderComponents) {
    GameObject* wall = Box("wall", {0, 1, 10}, {4, 2, 0.2f});
    Box("sensor", {0, 1, 5}, {4, 2, 0.2f}, 0, true);
    Box("ignored", {0, 1, 7}, {4, 2, 0.2f}, 2);
    // The trigger at z 5 and the layer 2 box at z 7 both stand nearer than the wall. The hit at
    // 9.9, the wall's near face, shows that both were passed over.
    auto hit = Physics::Raycast(world(), {0, 1, 0}, {0, 0, 1}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), wall);
    EXPECT_NEAR(hit->distance, 9.9f, 1e-3f);
    auto withTriggers = Physics::Raycast(world(), {0, 1, 0}, {0, 0, 1}, 100.0f, DEFAULT_MASK, true);
    EXPECT_EQ(withTriggers->collider->gameObject().name, "sensor");
    // The mask holds only the bit of layer 2, which the default mask leaves out.
    auto found = Physics::OverlapSphere(world(), {0, 1, 7}, 0.5f, 1u << 2);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->gameObject().name, "ignored");
}

TEST_F(PhysicsComponentsTest, AnExplosionPushesPiecesByItsFalloffAndTheyComeToRest) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    // The body takes its mass when it is made (enabled), as from a scene file.
    auto piece = [&](const std::string& n, Vec3 at) {
        GameObject* o = Box(n, at, {0.3f, 0.3f, 0.3f});
        o->SetActive(false);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->mass = 2.0f;
        o->SetActive(true);
        return rb;
    };
    Rigidbody* near = piece("near", {1, 0.15f, 0});
    Rigidbody* far = piece("far", {6, 0.15f, 0});
    // The blast centre is at the pieces' own height, so the push is purely sideways. The near
    // piece is 1 m away and gets 4/5 of the force; the far one, at 6 m, is beyond the 5 m radius
    // and gets none.
    near->AddExplosionForce(500.0f, {0, 0.15f, 0}, 5.0f);
    far->AddExplosionForce(500.0f, {0, 0.15f, 0}, 5.0f);
    // 500 * (1 - 1/5) * 0.02 / 2 = 4 m/s away from the centre.
    EXPECT_NEAR(near->velocity().x, 4.0f, 1e-3f);
    EXPECT_NEAR(glm::length(far->velocity()), 0.0f, 1e-6f);
    StepSeconds(6);
    EXPECT_TRUE(near->IsSleeping());
    EXPECT_GT(near->transform().position().x, 1.5f);
    // A piece 0.3 m high rests with its centre at about 0.15, in the middle of the range checked
    // here and below.
    EXPECT_GT(near->transform().position().y, 0.1f);  // resting on the ground, not sunk
    EXPECT_LT(near->transform().position().y, 0.3f);
}

// A mover that splits a long frame into steps gives each move its seconds;
// the velocity is the distance actually moved over them (a wall shortens it).
TEST_F(PhysicsComponentsTest, AMovesVelocityIsItsDisplacementOverTheFrameOrTheSecondsGiven) {
    Box("wall", {0, 1, 1.2f}, {4, 2, 0.2f});
    GameObject* p = world().CreateGameObject("player");
    auto* cc = p->AddComponent<CharacterController>();
    StepFrames(1);
    // Without seconds the move is taken to last one frame, so the velocity is 0.1 / DT. The next
    // move covers the same distance in 0.025 s and gives 4 m/s.
    cc->Move(Vec3(0.1f, 0, 0));
    EXPECT_NEAR(cc->velocity().x, 0.1f / DT, 1e-3f);
    cc->Move(Vec3(0.1f, 0, 0), 0.025f);
    EXPECT_NEAR(cc->velocity().x, 4.0f, 1e-3f);
    const float z = p->transform().position().z;
    cc->Move(Vec3(0, 0, 1), 0.5f);  // stops short at the wall
    // The wall's near face is at z 1.1, so the 1 m asked for cannot be covered. The velocity must
    // follow the distance really moved, not the 2 m/s that was requested.
    const float moved = p->transform().position().z - z;
    EXPECT_LT(moved, 0.6f);
    EXPECT_NEAR(cc->velocity().z, moved / 0.5f, 1e-3f);
}

TEST_F(PhysicsComponentsTest, ANaNMoveIsRefusedWithOneLineAndNoNaNReachesTheTransform) {
    Box("ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* p = world().CreateGameObject("player");
    auto* cc = p->AddComponent<CharacterController>();
    StepFrames(1);
    Vec3 before = p->transform().position();
    // Drops whatever setting up the world logged, so that the count below covers just the two
    // refused moves, one line each.
    log().Clear();
    cc->Move(Vec3(NAN, 0, 1));
    cc->Move(Vec3(0, INFINITY, 0));
    EXPECT_EQ(p->transform().position(), before);
    EXPECT_EQ(log().Lines().size(), 2u);
}

}  // namespace
}  // namespace droplet::test
