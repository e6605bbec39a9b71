/*
 * Checks how a spawner draws which balls of its group to show, and how a shown ball is collected,
 * counted and removed. The fixture builds groups inactive, so a test can set thresholds or read
 * the coming random draws before activation uses them up. Collection tests then drive a character
 * controller through a ball frame by frame and compare the score, the splash clones, the log and
 * the moment the ball disappears. The world's random generator, clock and log are shared by the
 * steps of a test, so peeking has to come directly before activation and times are measured from
 * the frame of collection.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"
#include "services/AudioManager.h"
#include "support/HeadlessWorld.h"
#include "track/WaterBallCollision.h"
#include "track/WaterBallSpawner.h"

namespace droplet::test {
namespace {

// Moves its character controller by velocity (m/s) every frame.
class Walker : public Component {
public:
    Vec3 velocity{0, 0, 0};
    // Scaling by the frame's delta time makes the path depend on simulated time: 6 m/s over 60
    // frames of 1/60 s is 6 m. Vertical motion comes only from velocity, so a runner with y = 0 is
    // not pulled down by this component. Without a controller nothing moves.
    void Update() override {
        if (auto* cc = gameObject().GetComponent<CharacterController>()) cc->Move(velocity * world().time.deltaTime());
    }
};

// Water ball groups built in code, with the animate stage attached and the
// assets folder at tests/support/fixtures/track.
class WaterBallTest : public HeadlessWorld {
protected:
    void SetUp() override {
        // The layer collision settings are reached without a world, so they outlast the fixture's
        // one. Resetting them here and again in TearDown keeps tests from depending on which ran
        // before.
        PhysicsWorld::ResetLayerCollisions();
        AnimatorSystem::Attach(world());
        ASSERT_TRUE(world().scenes.LoadBuildList(std::string(DROPLET_TEST_FIXTURES) + "/track"));
        // Serves as the template for hitParticles: collecting a ball makes a copy named
        // "Splash(Clone)", which is how Splashes tells copies from this object.
        splash = world().CreateGameObject("Splash");
        // Messages from the setup are dropped so that the exact counts in the tests cover only
        // what the test itself causes.
        log().Clear();
    }
    void TearDown() override { PhysicsWorld::ResetLayerCollisions(); }

    // The position is relative to the group, and the index only goes into the name, which the log
    // messages quote (for example 'Ball 0').
    GameObject* AddBall(GameObject* group, int index, Vec3 local) {
        GameObject* ball = world().CreateGameObject("Ball " + std::to_string(index), &group->transform());
        ball->transform().SetLocalPosition(local);
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->SetTrigger(true);
        sphere->SetRadius(0.5f);
        ball->AddComponent<Animator>()->SetController("animators/water_ball.json");
        ball->AddComponent<WaterBallCollision>()->hitParticles = splash;
        return ball;
    }
    // A group at z with `children` balls 2 m apart; it wakes (and draws) when
    // Activate is called.
    WaterBallSpawner* MakeGroup(int children, int maxBalls, float chanceToSpawn, bool forSpawnAll, float z = 10.0f) {
        GameObject* group = world().CreateGameObject("Group");
        // Must come before the spawner is added: the fields below are then in place when the group
        // first wakes, and no random number is drawn until the test activates it.
        group->SetActive(false);
        group->transform().SetPosition({0, 0, z});
        for (int i = 0; i < children; ++i) AddBall(group, i, {0, 1, 2.0f * static_cast<float>(i)});
        auto* spawner = group->AddComponent<WaterBallSpawner>();
        spawner->maxBalls = maxBalls;
        spawner->chanceToSpawn = chanceToSpawn;
        spawner->forSpawnAll = forSpawnAll;
        return spawner;
    }
    // "1100": which children are active, in child order.
    static std::string Shown(const WaterBallSpawner* spawner) {
        // Reads each ball's own flag, not whether it is visible through its parents. A disabled
        // group therefore gives all zeros only if the spawner really switched its balls off.
        std::string out;
        for (const Transform* t : spawner->transform().children()) out += t->gameObject().activeSelf() ? '1' : '0';
        return out;
    }
    // The next draws the world's generator will give, without using them.
    struct Draws {
        float chance;
        int count;
    };
    Draws Peek(int maxBalls) {
        // A copy by value, so the world's generator does not advance. The two draws below must
        // keep the spawner's order, chance first and count second, or the prediction no longer
        // matches.
        Random copy = world().random;
        Draws d;
        d.chance = copy.Range(0.0f, 2.0f);
        // The upper bound is excluded for whole numbers: maxBalls = 5 gives 0 to 4.
        d.count = copy.Range(0, maxBalls);
        return d;
    }

    // The level run controller, a sound table without "water" (so each
    // request logs), ground and a player standing at z.
    void MakeLevel(float playerZ) {
        GameObject* controller = world().CreateGameObject("Controller");
        // Far above the one or two balls a test collects, so the winning count is not reached
        // midway.
        controller->AddComponent<GameManager>()->ballsCollectedToWin = 100;
        world().CreateGameObject("Audio")->AddComponent<AudioManager>();
        GameObject* ground = world().CreateGameObject("Floor");
        // A box 1 m high centred at -0.5 has its top at y = 0, and a length of 200 around z = 50
        // covers -50 to 150, which includes the start at -20.
        ground->transform().SetPosition({0, -0.5f, 50});
        ground->transform().SetLocalScale({20, 1, 200});
        ground->AddComponent<BoxCollider>();
        player = world().CreateGameObject("Runner");
        // The tag decides who collects, not the layer: the runner in
        // WithoutAControllerABallStillGoesAndSaysWhyItWasNotCounted has the tag but no layer set,
        // and its ball still goes.
        player->tag = "Player";
        player->SetLayer(8);
        player->transform().SetPosition({0, 0.05f, playerZ});
        player->AddComponent<CharacterController>();
        walker = player->AddComponent<Walker>();
    }
    // Without a manager the result is -1, which cannot be mistaken for a score of zero.
    float Collected() const { return GameManager::Instance ? GameManager::Instance->waterBallScore : -1.0f; }
    std::vector<GameObject*> Splashes() {
        std::vector<GameObject*> out;
        for (const auto& o : world().objects())
            if (!o->IsDestroyed() && o->name == "Splash(Clone)") out.push_back(o.get());
        return out;
    }
    // Steps until the count changes (at most `frames` frames); false if it did not.
    bool StepUntilCollected(float expected, int frames = 240) {
        // The count is tested before each step, so stepping ends on the very frame it changes and
        // the clock then reads the time of collection. Exact float comparison works because the
        // scores are small whole numbers. A count that jumps past the expected value uses up the
        // frames and gives false.
        for (int i = 0; i < frames && Collected() != expected; ++i) StepFrames(1);
        return Collected() == expected;
    }

    GameObject* splash = nullptr;
    GameObject* player = nullptr;
    Walker* walker = nullptr;
};

TEST_F(WaterBallTest, TheGroupShowsWhenTheDrawIsAtMostChanceToSpawn) {
    // The draw from [0, 2] is read ahead; the threshold is set on it, just
    // below and just above it.
    struct Case {
        const char* label;
        float (*threshold)(float draw);
        const char* shown;
    };
    // nextafter moves to the neighbouring float, the smallest step that can tell "at most" from
    // "less than". The targets -1 and 3 lie outside [0, 2], so the threshold moves even for a draw
    // of exactly 0 or 2. A shown group gives "11110" because maxBalls = 5 shows 5 - 1 = 4 balls.
    const Case cases[] = {
        {"equal", [](float d) { return d; }, "11110"},
        {"just below", [](float d) { return std::nextafter(d, -1.0f); }, "00000"},
        {"just above", [](float d) { return std::nextafter(d, 3.0f); }, "11110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WaterBallSpawner* group = MakeGroup(5, 5, 0.0f, true);
        // Replaces the placeholder 0 while the group is still asleep. Anything drawing from the
        // generator between this peek and the activation would spoil the comparison.
        group->chanceToSpawn = c.threshold(Peek(5).chance);
        group->gameObject().SetActive(true);
        EXPECT_EQ(Shown(group), c.shown);
        world().DestroyImmediate(&group->gameObject());
    }
}

TEST_F(WaterBallTest, TheRandomBranchShowsTheFirstNBallsAndNeverTheLastOfFive) {
    // A chanceToSpawn of 2 is the top of the drawn range, so the group passes its chance every
    // round and only the count varies.
    WaterBallSpawner* group = MakeGroup(5, 5, 2.0f, false);
    GameObject& object = group->gameObject();
    int most = -1;
    for (int round = 0; round < 200; ++round) {
        // Waking uses up the draws, so the count has to be read first. A count of 3, for instance,
        // expects "11100".
        const int n = Peek(5).count;
        object.SetActive(true);
        const std::string expected = std::string(static_cast<size_t>(n), '1') + std::string(static_cast<size_t>(5 - n), '0');
        ASSERT_EQ(Shown(group), expected) << "round " << round;
        most = std::max(most, n);
        // Disabling hides every ball before the next draw.
        object.SetActive(false);
        ASSERT_EQ(Shown(group), "00000");
    }
    // With five equally likely counts, missing 4 in all 200 rounds has a chance of 0.8^200, about
    // 4e-20, so this also shows that the highest count is reached.
    EXPECT_EQ(most, 4);
}

TEST_F(WaterBallTest, MaxBallsOfOneShowsNoBallInEitherMode) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        // The chance of 2 lets the group through, so the empty result comes from the count: 1 - 1
        // = 0 balls in one mode, a draw from 0 up to but excluding 1 in the other.
        WaterBallSpawner* group = MakeGroup(3, 1, 2.0f, all);
        for (int round = 0; round < 20; ++round) {
            group->gameObject().SetActive(true);
            EXPECT_EQ(Shown(group), "000");
            group->gameObject().SetActive(false);
        }
    }
}

TEST_F(WaterBallTest, AShownBallSetsSpawnOnItsAnimator) {
    WaterBallSpawner* group = MakeGroup(2, 3, 2.0f, true);
    group->gameObject().SetActive(true);
    // The animator needs a frame to act on the trigger and change state.
    StepFrames(1);
    for (const Transform* t : group->transform().children())
        EXPECT_EQ(t->gameObject().GetComponent<Animator>()->GetCurrentStateName(), "Shown") << t->gameObject().name;
}

TEST_F(WaterBallTest, AGroupShorterThanMaxBallsShowsWhatItHasAndSaysSo) {
    WaterBallSpawner* all = MakeGroup(2, 5, 2.0f, true);
    all->gameObject().SetActive(true);
    EXPECT_EQ(Shown(all), "11");
    EXPECT_EQ(log().Count("WaterBallSpawner on 'Group': 2 balls, fewer than maxBalls - 1 = 4"), 1);

    WaterBallSpawner* random = MakeGroup(1, 5, 2.0f, false);
    for (int round = 0; round < 50; ++round) {
        const int n = Peek(5).count;
        random->gameObject().SetActive(true);
        // The drawn count of 0 to 4 is capped by the single ball: 3 still shows "1", and only 0
        // hides it.
        ASSERT_EQ(Shown(random), n > 0 ? "1" : "0");
        random->gameObject().SetActive(false);
    }
    EXPECT_EQ(WaterBallSpawner::ValidateWaterBallGroup(random->gameObject()),
              (std::vector<std::string>{"WaterBallSpawner on 'Group': 1 balls, fewer than maxBalls - 1 = 4"}));
}

TEST_F(WaterBallTest, ABallIsCountedOncePerEntryAndRemovedOneSecondLater) {
    MakeLevel(0.0f);
    WaterBallSpawner* group = MakeGroup(1, 2, 2.0f, true, 6.0f);
    group->gameObject().SetActive(true);
    GameObject* ball = &group->transform().GetChild(0)->gameObject();
    // A Ref turns false once its object is destroyed, so the ball's removal can be tested without
    // touching a stale pointer.
    Ref<GameObject> ballRef = ball;
    Animator* anim = ball->GetComponent<Animator>();

    walker->velocity = {0, 0, 6};
    ASSERT_TRUE(StepUntilCollected(1.0f));
    const double collectedAt = world().time.timeAsDouble();

    // The effect is there at once, at the ball, unrotated; the ball stays
    // for now and plays its collection.
    std::vector<GameObject*> splashes = Splashes();
    ASSERT_EQ(splashes.size(), 1u);
    EXPECT_EQ(splashes[0]->transform().position(), Vec3(0, 1, 6));
    EXPECT_EQ(splashes[0]->transform().rotation(), Quat(1, 0, 0, 0));
    ASSERT_TRUE(ballRef);
    EXPECT_EQ(anim->GetCurrentStateName(), "Collected");

    // Running on through the ball is one entry: one count, one "water".
    StepFrames(59);
    ASSERT_TRUE(ballRef) << "removed after " << world().time.timeAsDouble() - collectedAt << " s";
    EXPECT_EQ(Collected(), 1.0f);
    StepFrames(1);
    EXPECT_FALSE(ballRef);
    EXPECT_NEAR(world().time.timeAsDouble() - collectedAt, 1.0, 1e-4);
    EXPECT_EQ(Collected(), 1.0f);
    EXPECT_EQ(log().Count("Sound water not Found"), 1);
    EXPECT_EQ(Splashes().size(), 1u);

    // The removed ball's slot is passed over when the group is cycled.
    group->gameObject().SetActive(false);
    group->gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(group->transform().childCount(), 0);
}

TEST_F(WaterBallTest, EveryEntryDuringTheRemovalSecondCountsAgain) {
    MakeLevel(3.0f);
    WaterBallSpawner* group = MakeGroup(1, 2, 2.0f, true, 5.0f);
    group->gameObject().SetActive(true);
    Ref<GameObject> ball = &group->transform().GetChild(0)->gameObject();

    walker->velocity = {0, 0, 6};
    ASSERT_TRUE(StepUntilCollected(1.0f, 30));
    const double firstAt = world().time.timeAsDouble();
    walker->velocity = {0, 0, -6};
    // 15 frames at 0.1 m each carry the runner 1.5 m back. With at most 20 frames to return, the
    // second entry comes no later than 35 frames, about 0.58 s, after the first.
    StepFrames(15);  // out again
    walker->velocity = {0, 0, 6};
    ASSERT_TRUE(StepUntilCollected(2.0f, 20));
    // Standing still rules out another entry while the rest of the second runs down.
    walker->velocity = {0, 0, 0};
    EXPECT_LT(world().time.timeAsDouble() - firstAt, 1.0);
    EXPECT_EQ(log().Count("Sound water not Found"), 2);
    EXPECT_EQ(Splashes().size(), 2u);

    // Removal keeps to the first collection's second.
    const int framesLeft = static_cast<int>(std::lround((firstAt + 1.0 - world().time.timeAsDouble()) / DT));
    StepFrames(framesLeft - 1);
    EXPECT_TRUE(ball);
    StepFrames(1);
    EXPECT_FALSE(ball);
    EXPECT_EQ(Collected(), 2.0f);
}

TEST_F(WaterBallTest, OnlyThePlayerCollects) {
    // The tagged runner has no velocity and waits 20 m behind, so only the untagged one meets the
    // ball. The manager exists, which makes the expected score 0 and not -1.
    MakeLevel(-20.0f);
    GameObject* other = world().CreateGameObject("Crate runner");
    other->transform().SetPosition({0, 0.05f, 0});
    other->AddComponent<CharacterController>();
    other->AddComponent<Walker>()->velocity = {0, 0, 6};
    WaterBallSpawner* group = MakeGroup(1, 2, 2.0f, true, 3.0f);
    group->gameObject().SetActive(true);
    Ref<GameObject> ball = &group->transform().GetChild(0)->gameObject();

    StepSeconds(2.0f);  // the untagged runner passes the ball
    EXPECT_GT(other->transform().position().z, 6.0f);
    EXPECT_TRUE(ball);
    EXPECT_EQ(Collected(), 0.0f);
    EXPECT_TRUE(Splashes().empty());
}

TEST_F(WaterBallTest, WithoutAControllerABallStillGoesAndSaysWhyItWasNotCounted) {
    GameObject* p = world().CreateGameObject("Runner");
    p->tag = "Player";
    p->transform().SetPosition({0, 0.05f, 0});
    p->AddComponent<CharacterController>();
    p->AddComponent<Walker>()->velocity = {0, 0, 6};
    WaterBallSpawner* group = MakeGroup(1, 2, 2.0f, true, 3.0f);
    // Cleared while the group is inactive, so this one collection lacks both the effect and the
    // manager and has to report each.
    group->transform().GetChild(0)->gameObject().GetComponent<WaterBallCollision>()->hitParticles = nullptr;
    group->gameObject().SetActive(true);
    Ref<GameObject> ball = &group->transform().GetChild(0)->gameObject();

    // Two seconds take the runner to about z = 12, past the ball at 3, and leave time for the
    // one-second removal to finish.
    StepSeconds(2.0f);
    EXPECT_FALSE(ball);
    EXPECT_EQ(log().Count("WaterBallCollision on 'Ball 0': no GameManager; the ball is not counted"), 1);
    EXPECT_EQ(log().Count("WaterBallCollision on 'Ball 0': no hitParticles; collected without an effect"), 1);
}

TEST_F(WaterBallTest, GroupsFromASceneFileWakeHiddenThenShowAndValidationNamesEachProblem) {
    ASSERT_TRUE(world().scenes.LoadSceneNow(0));
    StepFrames(1);

    GameObject* full = world().Find("Full group");
    ASSERT_NE(full, nullptr);
    const WaterBallSpawner* fullSpawner = full->GetComponent<WaterBallSpawner>();
    EXPECT_EQ(Shown(fullSpawner), "110");
    EXPECT_EQ(full->transform().GetChild(0)->gameObject().GetComponent<Animator>()->GetCurrentStateName(), "Shown");
    EXPECT_TRUE(WaterBallSpawner::ValidateWaterBallGroup(*full).empty());

    GameObject* shortGroup = world().Find("Short group");
    ASSERT_NE(shortGroup, nullptr);
    // Two of these three balls lack parts, yet all are shown: a faulty ball is still activated,
    // and the problems are left to validation.
    EXPECT_EQ(Shown(shortGroup->GetComponent<WaterBallSpawner>()), "111");
    EXPECT_EQ(log().Count("WaterBallSpawner on 'Segment/Short group': 3 balls, fewer than maxBalls - 1 = 4"), 1);

    // The comparison depends on order: the group's own shortage first, then its balls in turn,
    // each with its collision script, collider and animator problems. Paths include the parents,
    // and the complete group adds no entry.
    const std::vector<std::string> expected = {
        "WaterBallSpawner on 'Segment/Short group': 3 balls, fewer than maxBalls - 1 = 4",
        "water ball 'Segment/Short group/Bare': no hitParticles",
        "water ball 'Segment/Short group/Bare': no trigger collider",
        "water ball 'Segment/Short group/Bare': the animator controller animators/no_triggers.json has no trigger 'Spawn'",
        "water ball 'Segment/Short group/Bare': the animator controller animators/no_triggers.json has no trigger "
        "'Triggered'",
        "water ball 'Segment/Short group/Empty': no WaterBallCollision",
        "water ball 'Segment/Short group/Empty': no trigger collider",
        "water ball 'Segment/Short group/Empty': no Animator",
    };
    EXPECT_EQ(WaterBallSpawner::ValidateWaterBallGroups(world()), expected);
}

}  // namespace
}  // namespace droplet::test
