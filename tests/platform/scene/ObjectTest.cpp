/*
 * Exercises handles, copying, lookups, transforms and layers of world objects. Holder gives the
 * copy test one field of each kind: references, a plain value, registered run-time state and an
 * unregistered member. The tests build small trees in the fixture's world, change a parent or
 * destroy an object, then ask through handles, finds or world positions whether the change came
 * through.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {
namespace {

class Holder : public Component {
public:
    Ref<GameObject> target;
    Ref<Holder> peer;
    float value = 1.0f;
    int hits = 0;       // run-time state
    int notCopied = 0;  // not registered

    // Instantiate carries over what is registered here, whether as field or state; notCopied is
    // left out, so a copy keeps its default of 0.
    static void Bind(Reflect<Holder>& type) {
        DROPLET_FIELD(target);
        DROPLET_FIELD(peer);
        DROPLET_FIELD(value);
        DROPLET_STATE(hits);
    }
};

class ObjectTest : public EngineWorld {
protected:
    void SetUp() override {
        RegisterType<Holder>("TestHolder");
    }
};

TEST_F(ObjectTest, HandlesReadEmptyOnceTheTargetIsDestroyedAndSlotsAreNotConfused) {
    GameObject* a = world().CreateGameObject("a");
    Ref<GameObject> ra = a;
    world().Destroy(a);
    StepFrames(1);
    EXPECT_FALSE(ra);
    // A new object may reuse a's slot; the old handle must still read empty.
    GameObject* b = world().CreateGameObject("b");
    EXPECT_FALSE(ra);
    // A fresh handle to b must resolve even if it names the same slot as ra, so the two handles
    // have to differ in more than the slot.
    EXPECT_EQ(Ref<GameObject>(b).Get(), b);
}

TEST_F(ObjectTest, CopyingATemplateCopiesTheTreeAndPointsInnerReferencesIntoTheCopy) {
    GameObject* outside = world().CreateGameObject("outside");
    GameObject* root = world().CreateGameObject("root");
    root->tag = "Player";
    root->SetLayer(8);
    GameObject* child = world().CreateGameObject("child", &root->transform());
    child->transform().SetLocalPosition({0, 2, 0});
    auto* h = root->AddComponent<Holder>();
    auto* hc = child->AddComponent<Holder>();
    h->target = child;
    h->peer = hc;
    h->value = 7.5f;
    h->hits = 4;
    h->notCopied = 3;
    // outside is not under root, so this reference must survive the copy unchanged, while the two
    // in h point inside the tree and must be redirected.
    hc->target = outside;

    // The given pose applies to the root; the child keeps its local (0, 2, 0), which puts it at
    // (10, 2, 0) in the world.
    GameObject* copy = world().Instantiate(*root, Vec3(10, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, "Player");
    EXPECT_EQ(copy->layer(), 8);
    ASSERT_EQ(copy->transform().childCount(), 1);
    GameObject* copyChild = &copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copyChild->name, "child");
    EXPECT_EQ(copyChild->transform().position(), Vec3(10, 2, 0));
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->value, 7.5f);
    EXPECT_EQ(ch->hits, 4) << "run-time state is copied like a designer field";
    EXPECT_EQ(ch->notCopied, 0);
    EXPECT_EQ(ch->target.Get(), copyChild);                     // into the copy
    EXPECT_EQ(ch->peer.Get(), copyChild->GetComponent<Holder>());  // into the copy
    EXPECT_EQ(copyChild->GetComponent<Holder>()->target.Get(), outside);  // outside stays
}

TEST_F(ObjectTest, FindsSeeOnlyActiveObjects) {
    GameObject* a = world().CreateGameObject("a");
    a->tag = "ground";
    GameObject* b = world().CreateGameObject("b", &a->transform());
    b->AddComponent<Holder>();
    EXPECT_EQ(world().FindWithTag("ground"), a);
    EXPECT_EQ(world().FindObjectOfType<Holder>(), b->GetComponent<Holder>());
    EXPECT_EQ(a->GetComponentInChildren<Holder>(), b->GetComponent<Holder>());
    // Switching off a also hides b, whose Holder the type lookups depend on; the last line passes
    // true to include inactive objects.
    a->SetActive(false);
    EXPECT_EQ(world().FindWithTag("ground"), nullptr);
    EXPECT_EQ(world().FindObjectOfType<Holder>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Holder>(), nullptr);
    EXPECT_NE(a->GetComponentInChildren<Holder>(true), nullptr);
}

TEST_F(ObjectTest, TransformsComposeThroughTheHierarchy) {
    GameObject* p = world().CreateGameObject("p");
    GameObject* c = world().CreateGameObject("c", &p->transform());
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetEulerAngles({0, 90, 0});
    // The child's offset (0, 0, 1) turns into (1, 0, 0), and adding the parent's (1, 0, 0) gives x
    // = 2, z = 0.
    c->transform().SetLocalPosition({0, 0, 1});
    // Turning 90 degrees about y takes forward (z) to right (x).
    Vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 2.0f, 1e-5f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f);
    Vec3 f = p->transform().forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    // Reparenting with keepWorld leaves the world pose alone.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().x, 2.0f, 1e-5f);
    Vec3 e = Transform::EulerFromQuat(Transform::QuatFromEuler({10, 20, 30}));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

// Placing a child in world space goes through its parent's inverse, kept
// from one placement to the next: every move of the parent or of an
// ancestor above it must show in the next one.
TEST_F(ObjectTest, AChildPlacedInWorldSpaceFollowsEveryMoveAboveIt) {
    GameObject* top = world().CreateGameObject("top");
    GameObject* mid = world().CreateGameObject("mid", &top->transform());
    GameObject* c = world().CreateGameObject("c", &mid->transform());
    mid->transform().SetLocalPosition({0, 1, 0});
    // The first entry moves nothing and gives a baseline placement. The rest change position,
    // rotation or scale on either ancestor, and the last takes mid off top, which shortens the
    // chain above c.
    const std::function<void()> moves[] = {
        [] {},
        [&] { top->transform().SetPosition({3, 0, -2}); },
        [&] { top->transform().SetEulerAngles({0, 90, 0}); },
        [&] { mid->transform().SetLocalScale({2, 1, 0.5f}); },
        [&] { mid->transform().SetLocalEulerAngles({30, 0, 10}); },
        [&] { top->transform().SetLocalScale({1, 3, 1}); },
        [&] { mid->transform().SetParent(nullptr, true); },
    };
    int step = 0;
    for (const auto& move : moves) {
        move();
        // A new target for each step, such as (3, -2, 1) at step 2, so a position left from the
        // step before cannot pass.
        const Vec3 target(1.0f + step, -2.0f, 0.5f * step);
        c->transform().SetPosition(target);
        const Vec3 at = c->transform().position();
        EXPECT_LT(glm::length(at - target), 1e-4f) << "after move " << step;
        ++step;
    }
}

TEST_F(ObjectTest, ALayerOutsideTheRangeIsRefused) {
    GameObject* a = world().CreateGameObject("a");
    a->SetLayer(40);
    // 40 is neither clamped to 31 nor wrapped to 8: the layer keeps its 0.
    EXPECT_EQ(a->layer(), 0);
    EXPECT_TRUE(log().Contains("outside 0..31"));
}

}  // namespace
}  // namespace droplet::test
