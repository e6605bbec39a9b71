// The power-up spawner and the two pickups, from the real components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/ExplosionScript.h"
#include "run/RunFixture.h"
#include "track/PowerUpSpawningManager.h"
#include "track/ShieldScript.h"
#include "track/SuperPowerCollectable.h"

namespace droplet::test {
namespace {

constexpr int PLAYER_LAYER = 8;
constexpr int HAZARD_LAYER = 9;
constexpr int SECOND_HAZARD_LAYER = 10;
constexpr int GROUND_LAYER = 11;
constexpr int PICKUP_LAYER = 12;
const float LANES[] = {-3.0f, 0.0f, 3.0f};

// ------------------------------------------------------------------ spawner

// A spawner on its own with a player standing at z 10 and its templates
// kept under a hidden, inactive holder (as scene files keep them). Nothing
// else in the world draws random numbers, so a copy of the world's
// generator foretells the spawner's draws.
class SpawnerTest : public HeadlessWorld {
protected:
    void SetUp() override { GameManager::PauseGameBool = false; }
    void TearDown() override { GameManager::PauseGameBool = false; }

    GameObject* Template(const std::string& name, const std::string& tag = "Untagged") {
        if (!holder) {
            holder = world().CreateGameObject("Templates");
            holder->hidden = true;
            holder->SetActive(false);
        }
        GameObject* t = world().CreateGameObject(name, &holder->transform());
        t->tag = tag;
        t->transform().SetEulerAngles(Vec3(0, 30, 0));  // the copy sets its own rotation
        return t;
    }

    PowerUpSpawningManager* MakeSpawner(std::vector<GameObject*> templates, float timeToSpawn = 15.0f) {
        player = world().CreateGameObject("Player");
        player->transform().SetPosition(Vec3(0, 0.05f, 10));
        GameObject* o = world().CreateGameObject("PowerUps");
        o->SetActive(false);
        auto* spawner = o->AddComponent<PowerUpSpawningManager>();
        for (GameObject* t : templates) spawner->powerUpPrefaps.emplace_back(t);
        spawner->playerTransform = player;
        spawner->timeToSpawn = timeToSpawn;
        o->SetActive(true);
        return spawner;
    }

    std::vector<GameObject*> Copies(const std::string& name) {
        std::vector<GameObject*> out;
        for (const auto& o : world().objects())
            if (!o->IsDestroyed() && o->name == name + "(Clone)") out.push_back(o.get());
        return out;
    }

    GameObject* holder = nullptr;
    GameObject* player = nullptr;
};

// With the defaults: nothing for 15 s of play, then one copy 60 ahead of
// the player in the lane drawn first, upright at y 1.14.
TEST_F(SpawnerTest, TheFirstCopyComesAfterFifteenSecondsSixtyAhead) {
    PowerUpSpawningManager* spawner = MakeSpawner({Template("Shield"), Template("Star")});
    EXPECT_EQ(spawner->timeToSpawn, 15.0f);
    EXPECT_EQ(spawner->zNextPosition, 60.0f);
    StepFrames(899);
    EXPECT_TRUE(Copies("Shield").empty() && Copies("Star").empty()) << "before 15 s";
    player->transform().SetPosition(Vec3(0, 0.05f, 42));

    Random expected = world().random;
    const float x = LANES[expected.Range(0, 3)];
    const std::string chosen = expected.Range(0, 2) == 0 ? "Shield" : "Star";
    log().Clear();
    StepFrames(3);
    ASSERT_EQ(Copies(chosen).size(), 1u);
    EXPECT_EQ(Copies(chosen == "Shield" ? "Star" : "Shield").size(), 0u);
    const GameObject* copy = Copies(chosen)[0];
    EXPECT_EQ(copy->transform().position(), Vec3(x, 1.14f, 102));
    EXPECT_EQ(copy->transform().rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(log().Lines(), std::vector<std::string>{Format::Vector(Vec3(x, 1.14f, 102))});
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform().parent(), nullptr);
}

// A template tagged "hole" lies flat at y -0.3; the log still says 1.14
// (shown with one decimal, as vectors are).
TEST_F(SpawnerTest, AHoleTemplateLiesFlatBelowTheSurface) {
    MakeSpawner({Template("Pit", "hole")}, 2.0f);
    Random expected = world().random;
    StepSeconds(2.05f);
    const float x = LANES[expected.Range(0, 3)];
    ASSERT_EQ(Copies("Pit").size(), 1u);
    const Transform& t = Copies("Pit")[0]->transform();
    EXPECT_EQ(t.position(), Vec3(x, -0.3f, 70));
    EXPECT_NEAR(t.forward().y, -1.0f, 1e-6f) << "turned 90 degrees about x";
    EXPECT_NEAR(t.up().z, 1.0f, 1e-6f);
    EXPECT_EQ(log().Lines(), std::vector<std::string>{"(" + Format::OneDecimal(x) + ", 1.1, 70.0)"});
}

// The clock counts only unpaused frames: five paused seconds put every
// spawn five seconds later; after that it goes on spawning each interval.
TEST_F(SpawnerTest, PauseStopsTheSpawnClock) {
    MakeSpawner({Template("Shield")}, 4.0f);
    StepSeconds(3.0f);
    GameManager::PauseGameBool = true;
    StepSeconds(5.0f);
    GameManager::PauseGameBool = false;
    StepSeconds(0.95f);
    EXPECT_TRUE(Copies("Shield").empty()) << "3.95 s of play";
    StepSeconds(0.1f);
    EXPECT_EQ(Copies("Shield").size(), 1u);
    StepSeconds(4.0f);
    EXPECT_EQ(Copies("Shield").size(), 2u);
    EXPECT_EQ(log().Lines().size(), 2u);
}

struct BadSpawnerCase {
    const char* name;
    float timeToSpawn;
    bool templates;
    bool player;
    const char* message;
};

class BadSpawnerTest : public SpawnerTest, public ::testing::WithParamInterface<BadSpawnerCase> {};

// Bad settings are one clear line at start, then nothing, ever (and no
// endless loop on an interval of 0).
TEST_P(BadSpawnerTest, SaysWhatIsWrongOnceAndSpawnsNothing) {
    const BadSpawnerCase& c = GetParam();
    PowerUpSpawningManager* spawner = MakeSpawner({Template("Shield")}, c.timeToSpawn);
    if (!c.templates) spawner->powerUpPrefaps.clear();
    if (!c.player) spawner->playerTransform.Reset();
    StepSeconds(30.0f);
    ASSERT_EQ(log().Lines().size(), 1u);
    EXPECT_EQ(log().Lines()[0], std::string("PowerUpSpawningManager on 'PowerUps': ") + c.message +
                                    "; nothing will be spawned");
    EXPECT_TRUE(Copies("Shield").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSpawnerTest,
    ::testing::Values(BadSpawnerCase{"ZeroInterval", 0.0f, true, true, "timeToSpawn is 0; it must be above 0"},
                      BadSpawnerCase{"NegativeInterval", -2.5f, true, true, "timeToSpawn is -2.5; it must be above 0"},
                      BadSpawnerCase{"NoTemplates", 15.0f, false, true, "powerUpPrefaps is empty"},
                      BadSpawnerCase{"NoPlayer", 15.0f, true, false, "no playerTransform"},
                      BadSpawnerCase{"Everything", 0.0f, false, false,
                                     "powerUpPrefaps is empty; no playerTransform; timeToSpawn is 0; it must be above 0"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ------------------------------------------------------------------ pickups

// A level run from the real components (see RunFixture), its floor on the
// ground layer, with pickups built as the prefabs build them: a trigger
// sphere, the script, an own mesh and a visual child that stays.
class PickupTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        PhysicsWorld::ResetLayerCollisions();
        BuildLevel();
        floor->SetLayer(GROUND_LAYER);
        gm->plinkingTime = 1.5f;
        StepFrames(1);
        ASSERT_TRUE(motor->isRunning);
        log().Clear();
    }
    void TearDown() override {
        PhysicsWorld::ResetLayerCollisions();
        RunFixture::TearDown();
    }

    template <class T>
    T* MakePickup(const std::string& name, float z, float timeToEnd = 8.0f) {
        GameObject* o = Make(name);
        o->SetActive(false);
        o->SetLayer(PICKUP_LAYER);
        o->transform().SetPosition(Vec3(0, 1.14f, z));
        auto* trigger = o->AddComponent<SphereCollider>();
        trigger->SetTrigger(true);
        trigger->SetRadius(0.75f);
        GameObject* core = Make("Core", o);
        T* pickup = o->AddComponent<T>();
        pickup->meshRenderer = core->AddComponent<MeshRenderer>();
        pickup->timeToEnd = timeToEnd;
        Make("Bubble", o)->AddComponent<MeshRenderer>();
        o->SetActive(true);
        return pickup;
    }

    // A wall of the hazard layer across the lanes, its front at z - 0.35.
    GameObject* MakeWall(float z, const std::string& tag = "obstacle", int layer = HAZARD_LAYER) {
        GameObject* wall = Make("Wall");
        wall->tag = tag;
        wall->SetLayer(layer);
        wall->transform().SetPosition(Vec3(0, 0.8f, z));
        wall->transform().SetLocalScale(Vec3(9, 1.6f, 0.7f));
        wall->AddComponent<BoxCollider>();
        return wall;
    }

    // Runs until the pickup rides on the player (within `seconds`).
    bool RunUntilTaken(Component* pickup, float seconds = 3.0f) {
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            if (pickup->transform().parent() == &player->transform()) return true;
            StepFrames(1);
        }
        return false;
    }

    // Steps until the object is gone; the game time it took, or -1.
    float SecondsUntilGone(GameObject* o, float limit) {
        Ref<GameObject> ref = o;
        const double start = world().time.timeAsDouble();
        for (int i = 0; i < static_cast<int>(limit / DT) && ref; ++i) StepFrames(1);
        return ref ? -1.0f : static_cast<float>(world().time.timeAsDouble() - start);
    }

    // Takes the pickup off the player and puts it on the track ahead again.
    void PutAhead(Component* pickup, float distance) {
        pickup->transform().SetParent(nullptr, true);
        pickup->transform().SetPosition(Vec3(0, 1.14f, player->transform().position().z + distance));
    }
};

TEST_F(PickupTest, TheShieldRidesOnThePlayerAndGoesAfterItsTime) {
    ShieldScript* shield = MakePickup<ShieldScript>("Shield", 4.0f);
    ASSERT_TRUE(RunUntilTaken(shield));
    EXPECT_EQ(shield->transform().localPosition(), ShieldScript::MARKER_OFFSET);
    EXPECT_NEAR(shield->transform().localPosition().y, 0.45f, 1e-6f);
    EXPECT_FALSE(shield->meshRenderer->enabled());
    EXPECT_TRUE(shield->transform().Find("Bubble")->gameObject().GetComponent<MeshRenderer>()->enabled());
    const float lifetime = SecondsUntilGone(&shield->gameObject(), 10.0f);
    EXPECT_NEAR(lifetime, 8.0f, 2 * DT);
    EXPECT_TRUE(player->transform().children().empty());
}

// A second entry repeats everything with a clock of its own; the first
// clock to run out removes the pickup.
TEST_F(PickupTest, AShieldTakenAgainStartsASecondClockAndTheFirstRemovesIt) {
    ShieldScript* shield = MakePickup<ShieldScript>("Shield", 3.0f, 4.0f);
    ASSERT_TRUE(RunUntilTaken(shield));
    const double first = world().time.timeAsDouble();
    StepSeconds(1.0f);
    PutAhead(shield, 3.0f);
    ASSERT_TRUE(RunUntilTaken(shield));
    EXPECT_EQ(shield->transform().localPosition(), ShieldScript::MARKER_OFFSET);
    Ref<GameObject> ref = &shield->gameObject();
    const float lifetime = SecondsUntilGone(ref.Get(), 6.0f);
    ASSERT_GT(lifetime, 0.0f);
    EXPECT_NEAR(world().time.timeAsDouble() - first, 4.0, 2 * DT) << "the first clock's end";
}

// Touched again, the super power does nothing: it stays where it was put
// and goes when the first pickup's time is up.
TEST_F(PickupTest, ASuperPowerTouchedTwiceDoesNothingTheSecondTime) {
    SuperPowerCollectable* power = MakePickup<SuperPowerCollectable>("Power", 3.0f, 4.0f);
    EXPECT_FALSE(power->menabled);
    ASSERT_TRUE(RunUntilTaken(power));
    const double first = world().time.timeAsDouble();
    EXPECT_TRUE(power->menabled);
    EXPECT_EQ(power->transform().localPosition(), SuperPowerCollectable::MARKER_OFFSET);
    EXPECT_FALSE(power->meshRenderer->enabled());

    power->meshRenderer->SetEnabled(true);
    PutAhead(power, 3.0f);
    const Vec3 placed = power->transform().position();
    EXPECT_FALSE(RunUntilTaken(power, 1.5f));
    EXPECT_GT(player->transform().position().z, placed.z + 1.0f) << "the player ran through it";
    EXPECT_EQ(power->transform().position(), placed);
    EXPECT_TRUE(power->meshRenderer->enabled());
    SecondsUntilGone(&power->gameObject(), 4.0f);
    EXPECT_NEAR(world().time.timeAsDouble() - first, 4.0, 2 * DT);
}

// After a revive that followed a fall into a hole the marker sits lower
// and further back on the player.
TEST_F(PickupTest, AfterALossByHoleTheSuperPowerMarkerSitsLow) {
    gm->lossByHole = true;
    SuperPowerCollectable* power = MakePickup<SuperPowerCollectable>("Power", 3.0f);
    ASSERT_TRUE(RunUntilTaken(power));
    EXPECT_EQ(power->transform().localPosition(), SuperPowerCollectable::MARKER_OFFSET_AFTER_HOLE);
    EXPECT_EQ(SuperPowerCollectable::MARKER_OFFSET_AFTER_HOLE, Vec3(0.01f, 0.0f, -0.35f));
}

// The removal clocks count unpaused play only.
TEST_F(PickupTest, PauseStopsTheRemovalClocks) {
    ShieldScript* shield = MakePickup<ShieldScript>("Shield", 3.0f, 2.0f);
    SuperPowerCollectable* power = MakePickup<SuperPowerCollectable>("Power", 3.0f, 2.0f);
    ASSERT_TRUE(RunUntilTaken(shield));
    ASSERT_TRUE(RunUntilTaken(power, 0.1f));
    Ref<GameObject> a = &shield->gameObject(), b = &power->gameObject();
    StepSeconds(1.0f);
    GameManager::PauseGameBool = true;
    StepSeconds(3.0f);
    GameManager::PauseGameBool = false;
    StepSeconds(0.9f);
    EXPECT_TRUE(a && b) << "1.9 s of play";
    StepSeconds(0.2f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

// Both pickups look at what they were put on; they only log it.
TEST_F(PickupTest, APickupOnSomethingLogsItAndStays) {
    GameObject* ball = Make("Water ball");
    ball->transform().SetPosition(Vec3(0, 0.75f, 12));
    auto* sphere = ball->AddComponent<SphereCollider>();
    sphere->SetTrigger(true);
    sphere->SetRadius(0.55f);
    ShieldScript* shield = MakePickup<ShieldScript>("Shield", 12.0f);
    MakePickup<SuperPowerCollectable>("Power", 30.0f);
    StepFrames(1);
    EXPECT_EQ(log().Lines(), (std::vector<std::string>{"power at (0.0, 1.1, 12.0) intersects with 1", "Water ball"}));
    EXPECT_TRUE(shield->gameObject().activeSelf());
}

// What the pickups ask of the level run controller: the shield lets the
// player through the hazard layers, the super power smashes what it hits.
// (These need GameManager's power-up operations.)
TEST_F(PickupTest, TheShieldCarriesThePlayerThroughAWall) {
    ShieldScript* shield = MakePickup<ShieldScript>("Shield", 3.0f);
    GameObject* wall = MakeWall(8.0f);
    ASSERT_TRUE(RunUntilTaken(shield));
    EXPECT_TRUE(gm->hasAnyPower);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(PLAYER_LAYER, HAZARD_LAYER));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(PLAYER_LAYER, SECOND_HAZARD_LAYER));
    EXPECT_TRUE(powerText->gameObject().activeSelf());
    EXPECT_NEAR(gm->remainingPowerTime, 1.5f + 8.0f, 0.05f);
    StepSeconds(2.0f);
    EXPECT_FALSE(gm->IsDead);
    EXPECT_TRUE(wall->activeSelf());
    EXPECT_GT(player->transform().position().z, 9.0f);
}

TEST_F(PickupTest, TheSuperPowerSmashesAWallIntoFlyingPieces) {
    GameObject* holder = Make("Templates");
    holder->hidden = true;
    holder->SetActive(false);
    GameObject* fracture = Make("Fracture", holder);
    fracture->AddComponent<ExplosionScript>();
    GameObject* piece = Make("Piece", fracture);
    piece->transform().SetLocalPosition(Vec3(0.6f, 0.4f, 0.3f));
    piece->transform().SetLocalScale(Vec3(0.4f));
    piece->AddComponent<BoxCollider>();
    piece->AddComponent<Rigidbody>();
    motor->fractalPrefap = fracture;

    SuperPowerCollectable* power = MakePickup<SuperPowerCollectable>("Power", 3.0f);
    GameObject* wall = MakeWall(8.0f);
    ASSERT_TRUE(RunUntilTaken(power));
    EXPECT_TRUE(gm->hasSuperPower);
    StepSeconds(2.0f);
    EXPECT_FALSE(gm->IsDead);
    EXPECT_FALSE(wall->activeSelf());
    GameObject* copy = world().Find("Fracture(Clone)");
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->transform().childCount(), 1);
    EXPECT_GT(glm::length(copy->transform().GetChild(0)->position() - copy->transform().position()), 1.0f)
        << "the piece flew off";
}

}  // namespace
}  // namespace droplet::test
