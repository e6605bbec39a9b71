#pragma once
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/Tintable.h"
#include "platform/scene/World.h"
#include "support/engine/EngineWorld.h"

namespace droplet::test {

// A Tintable with a known starting tint that counts its writes.
class TintProbe : public Component, public Tintable {
public:
    Color tint{0.2f, 0.4f, 0.6f, 1.0f};
    int writes = 0;
    Color GetTint() const override { return tint; }
    void SetTint(const Color& c) override {
        tint = c;
        ++writes;
    }
};

// A second Tintable type, for curves that name their component.
class SecondTint : public TintProbe {};

// Receives animation events: Ping counts, Note records its argument with the
// object's name in a journal shared by the test.
class EventProbe : public Component {
public:
    int pings = 0;
    std::vector<std::string>* journal = nullptr;
    static void Bind(Reflect<EventProbe>& type) {
        DROPLET_OP(Ping);
        DROPLET_OP(Note);
    }
    void Ping() { ++pings; }
    void Note(const std::string& text) {
        if (journal) journal->push_back(gameObject().name + ":" + text);
    }
};

// A headless world with the animate stage attached and the assets folder at
// tests/support/fixtures/anim (controllers under animators/).
class AnimFixture : public EngineWorld {
protected:
    void SetUp() override {
        RegisterType<TintProbe>("TestTintProbe");
        RegisterType<SecondTint>("TestSecondTint");
        RegisterType<EventProbe>("TestEventProbe");
        AnimatorSystem::Attach(world());
        ASSERT_TRUE(world().scenes.LoadBuildList(std::string(DROPLET_TEST_FIXTURES) + "/anim"));
        log().Clear();
    }

    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        return world().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }

    // An animator on object playing controller (relative to the fixture
    // folder), added after the object's children exist.
    Animator* Animate(GameObject* object, const std::string& controller) {
        Animator* a = object->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }

    static Vec3 Position(GameObject* o) { return o->transform().localPosition(); }
};

}  // namespace droplet::test
