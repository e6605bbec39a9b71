#pragma once
#include <string>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/input/InputFixture.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/World.h"
#include "player/MobileInput.h"
#include "player/PlayerMotor.h"
#include "services/AudioManager.h"

namespace droplet::test {

// A headless level without its controller: input, physics and animators
// attached, the assets folder at tests/support/fixtures/player (the player's
// animator: triggers "Death", "shrink", "noshrink" lead to the states
// "Dead", "Shrunk", "Grown"), a swipe reader, and an audio manager with an
// empty table, so every sound played shows as one "Sound <name> not Found"
// log line.
class PlayerFixture : public InputFixture {
protected:
    void SetUp() override {
        AnimatorSystem::Attach(world());
        ASSERT_TRUE(world().scenes.LoadBuildList(std::string(DROPLET_TEST_FIXTURES) + "/player"));
        reader = world().CreateGameObject("Input")->AddComponent<MobileInput>();
        world().CreateGameObject("Audio")->AddComponent<AudioManager>();
    }

    // Solid ground whose top is y = 0: x -15..15, z -10..790.
    GameObject* MakeGround() {
        GameObject* g = world().CreateGameObject("Ground");
        g->transform().SetPosition(Vec3(0.0f, -0.5f, 390.0f));
        g->transform().SetLocalScale(Vec3(30.0f, 1.0f, 800.0f));
        g->AddComponent<BoxCollider>();
        return g;
    }

    // The player's object as a level holds it (tag "Player", layer 8) with
    // a 2 m capsule whose bottom is at `at`, the animator and the motor.
    PlayerMotor* MakePlayer(Vec3 at = Vec3(0.0f, 0.1f, 0.0f)) {
        player = world().CreateGameObject("Player");
        player->tag = "Player";
        player->SetLayer(8);
        player->transform().SetPosition(at);
        player->AddComponent<CharacterController>();
        player->AddComponent<Animator>()->controller = "animators/player.json";
        motor = player->AddComponent<PlayerMotor>();
        return motor;
    }

    // A one-shot particle system that waits to be played.
    ParticleSystem* MakeParticles(const std::string& name) {
        ParticleSystem* p = world().CreateGameObject(name)->AddComponent<ParticleSystem>();
        p->playOnAwake = false;
        p->looping = false;
        p->removeWhenDone = false;
        return p;
    }

    // A template under a hidden, inactive holder (as scene files keep
    // them), turned 45 degrees; its copies are active and tagged `tag`.
    GameObject* MakeTemplate(const std::string& tag) {
        GameObject* holder = world().CreateGameObject("Templates");
        holder->hidden = true;
        holder->SetActive(false);
        GameObject* t = world().CreateGameObject(tag + "Template", &holder->transform());
        t->tag = tag;
        t->transform().SetEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
        return t;
    }

    // How often a sound was played since the log was last cleared.
    int Played(const std::string& sound) { return log().Count("Sound " + sound + " not Found"); }

    std::string AnimState() { return player->GetComponent<Animator>()->GetCurrentStateName(); }
    Vec3 PlayerPosition() { return player->transform().position(); }

    // A mouse swipe: press (one frame), drag by (dx, dy) (the swipe frame),
    // release (one more frame).
    void Swipe(float dx, float dy) {
        input.PressMouse(START.x, START.y);
        StepFrames(1);
        input.MoveMouse(START.x + dx, START.y + dy);
        StepFrames(1);
        input.ReleaseMouse();
        StepFrames(1);
    }

    // Runs until the player stands on the ground, at most `seconds`.
    bool StepUntilGrounded(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / DT); ++i) {
            StepFrames(1);
            if (motor->IsGrounded()) return true;
        }
        return false;
    }

    static constexpr Vec2 START{400.0f, 300.0f};
    MobileInput* reader = nullptr;
    GameObject* player = nullptr;
    PlayerMotor* motor = nullptr;
};

}  // namespace droplet::test
