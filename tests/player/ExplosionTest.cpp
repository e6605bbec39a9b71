// The crash explosion on fracture objects built in code, high in the air
// (nothing to land on), and on the shipped fracture templates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "player/ExplosionScript.h"
#include "player/PlayerMotor.h"
#include "support/HeadlessWorld.h"

namespace droplet::test {
namespace {

class ExplosionTest : public HeadlessWorld {
protected:
    // The fracture's own object at `at`, inactive until Arm.
    GameObject* MakeFracture(Vec3 at = Vec3(0, 50, 0)) {
        GameObject* o = world().CreateGameObject("Fracture");
        o->SetActive(false);
        o->transform().SetPosition(at);
        return o;
    }

    // A piece at a local offset under parent, loose (with a body) or not.
    GameObject* AddPiece(GameObject* parent, Vec3 offset, bool loose = true) {
        GameObject* piece = world().CreateGameObject("Piece", &parent->transform());
        piece->transform().SetLocalPosition(offset);
        piece->transform().SetLocalScale(Vec3(0.3f));
        piece->AddComponent<BoxCollider>();
        if (loose) piece->AddComponent<Rigidbody>();
        return piece;
    }

    ExplosionScript* Arm(GameObject* o, float minForce = 500, float maxForce = 850) {
        auto* e = o->AddComponent<ExplosionScript>();
        e->minForce = minForce;
        e->maxForce = maxForce;
        o->SetActive(true);
        return e;
    }

    // The sideways speed a push of `strength` gives a 1 kg piece at
    // distance d inside the default radius (2.5).
    static float Push(float strength, float d) { return strength * (1.0f - d / 2.5f) * 0.02f; }
    // What a frame in the air (a little damping) leaves of a speed.
    static float Slack(float speed) { return std::abs(speed) * 0.003f; }

    static Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0, v.z); }
};

// Each loose piece gets its own draw from the world's generator, in child
// order; the push points away from the explosion's own object.
TEST_F(ExplosionTest, EachLoosePieceFliesOffWithItsOwnDrawFromTheWorldsGenerator) {
    GameObject* o = MakeFracture();
    GameObject* right = AddPiece(o, Vec3(1, 0, 0));
    GameObject* fixed = AddPiece(o, Vec3(0, 0, 1), false);
    GameObject* back = AddPiece(o, Vec3(0, 0, -0.5f));
    Arm(o);
    Random expected = world().random;
    const float first = expected.Range(500.0f, 850.0f);
    const float second = expected.Range(500.0f, 850.0f);
    StepFrames(1);

    const Vec3 vRight = right->GetComponent<Rigidbody>()->velocity();
    const Vec3 vBack = back->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(vRight.x, Push(first, 1.0f), Slack(Push(first, 1.0f)));
    EXPECT_NEAR(vRight.z, 0.0f, 1e-4f);
    EXPECT_NEAR(vBack.z, -Push(second, 0.5f), Slack(Push(second, 0.5f)));
    EXPECT_NEAR(vBack.x, 0.0f, 1e-4f);
    EXPECT_LT(vRight.y, 0.0f) << "no lift: only gravity acts upwards or downwards";
    EXPECT_EQ(fixed->transform().localPosition(), Vec3(0, 0, 1)) << "a piece without a body stays";
}

// With minForce = maxForce every piece at the same distance gets the same
// push; a piece at or beyond the radius gets none.
TEST_F(ExplosionTest, EqualBoundsGiveEveryPieceTheSameStrength) {
    GameObject* o = MakeFracture();
    std::vector<GameObject*> pieces = {AddPiece(o, Vec3(0.8f, 0, 0)), AddPiece(o, Vec3(-0.8f, 0, 0)),
                                       AddPiece(o, Vec3(0, 0, 0.8f)), AddPiece(o, Vec3(0, 0, -0.8f))};
    GameObject* far = AddPiece(o, Vec3(3, 0, 0));
    Arm(o, 600, 600);
    StepFrames(1);
    for (GameObject* p : pieces)
        EXPECT_NEAR(glm::length(Flat(p->GetComponent<Rigidbody>()->velocity())), Push(600, 0.8f), Slack(Push(600, 0.8f)));
    EXPECT_NEAR(glm::length(Flat(far->GetComponent<Rigidbody>()->velocity())), 0.0f, 1e-5f);
}

// The holder may be another object: its children are the pieces, and the
// push still comes from the explosion's own position.
TEST_F(ExplosionTest, TheCentreIsTheExplosionsOwnObjectNotTheHolder) {
    GameObject* holder = world().CreateGameObject("Holder");
    holder->transform().SetPosition(Vec3(5, 50, 0));
    GameObject* piece = AddPiece(holder, Vec3(-1, 0, 0));  // at x 4
    GameObject* o = MakeFracture(Vec3(3, 50, 0));
    auto* e = o->AddComponent<ExplosionScript>();
    e->fractalHolderObject = holder;
    o->SetActive(true);
    StepFrames(1);
    const Vec3 v = piece->GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.x, 0.5f) << "pushed away from x 3, not from the holder at x 5";
    EXPECT_EQ(e->fractalHolderObject.Get(), holder);
}

// Pieces go after destroyTime, the object one second later; a holder
// without children is removed all the same.
TEST_F(ExplosionTest, PiecesGoAfterDestroyTimeAndTheObjectOneSecondLater) {
    GameObject* empty = MakeFracture(Vec3(10, 50, 0));
    ExplosionScript* bare = Arm(empty);
    bare->destroyTime = 1.0f;
    GameObject* o = MakeFracture();
    Ref<GameObject> loose = AddPiece(o, Vec3(1, 0, 0));
    Ref<GameObject> fixed = AddPiece(o, Vec3(0, 1, 0), false);
    Ref<GameObject> whole = o, bareRef = empty;
    Arm(o);
    StepFrames(1);
    EXPECT_EQ(bare->fractalHolderObject.Get(), empty) << "unset: its own object";

    StepSeconds(1.95f);
    EXPECT_TRUE(bareRef) << "1 + 1 s have not passed";
    StepSeconds(0.1f);
    EXPECT_FALSE(bareRef);
    StepSeconds(0.4f);  // 2.45 s
    EXPECT_TRUE(loose && fixed);
    StepSeconds(0.1f);
    EXPECT_FALSE(loose);
    EXPECT_FALSE(fixed);
    EXPECT_TRUE(whole);
    StepSeconds(0.9f);  // 3.45 s
    EXPECT_TRUE(whole);
    StepSeconds(0.1f);
    EXPECT_FALSE(whole);
}

TEST_F(ExplosionTest, DefaultsAreTheDesignersStartingPoint) {
    ExplosionScript e;
    EXPECT_EQ(e.radius, 2.5f);
    EXPECT_EQ(e.minForce, 500.0f);
    EXPECT_EQ(e.maxForce, 850.0f);
    EXPECT_EQ(e.destroyTime, 2.5f);
}

// The levels' fracture templates, copied where the motor copies them: every
// piece with a body flies off, and the whole copy is gone after its time.
class ShippedFractureTest : public ExplosionTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedFractureTest, TheLevelsFracturesBlowApartAndGo) {
    ASSERT_TRUE(LoadScene(GetParam()));
    PlayerMotor* motor = PlayerMotor::Instance.Get();
    ASSERT_NE(motor, nullptr);
    for (GameObject* fracture : {motor->fractalPrefap.Get(), motor->sphereFractalPrefap.Get()}) {
        ASSERT_NE(fracture, nullptr);
        const ExplosionScript* script = fracture->GetComponent<ExplosionScript>();
        ASSERT_NE(script, nullptr) << fracture->name;
        EXPECT_LE(script->minForce, script->maxForce);
        GameObject* copy = world().Instantiate(*fracture, Vec3(0, 30, 40), Quat(1, 0, 0, 0));
        Ref<GameObject> ref = copy;
        std::vector<std::pair<GameObject*, Vec3>> bodies;
        for (Transform* t : copy->transform().children())
            if (t->gameObject().GetComponent<Rigidbody>()) bodies.emplace_back(&t->gameObject(), t->position());
        EXPECT_GE(bodies.size(), 5u) << fracture->name;
        StepSeconds(0.3f);
        for (auto& [piece, start] : bodies)
            EXPECT_GT(glm::length(Flat(piece->transform().position() - start)), 0.3f) << fracture->name << "/" << piece->name;
        StepSeconds(script->destroyTime + 1.0f);
        EXPECT_FALSE(ref) << fracture->name;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedFractureTest, ::testing::Values(1, 2),
                         [](const auto& tested) { return "Level" + std::to_string(tested.param); });

}  // namespace
}  // namespace droplet::test
