#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/input/InputFixture.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/scene/World.h"
#include "player/Motor.h"

namespace droplet::test {
namespace {

class MotorTest : public InputFixture {
protected:
    // A character standing at `at` with nothing under it.
    Motor* MakeCharacter(Vec3 at) {
        GameObject* o = world().CreateGameObject("Walker");
        o->transform().SetPosition(at);
        auto* body = o->AddComponent<CharacterController>();
        body->height = 1.0f;
        body->radius = 0.5f;
        body->SetCenter(Vec3(0, 0.5f, 0));
        return o->AddComponent<Motor>();
    }

    // The main camera turned by yaw about y and pitched down by pitch (degrees).
    GameObject* MakeMainCamera(float yaw, float pitch) {
        GameObject* o = world().CreateGameObject("Main Camera");
        o->tag = "MainCamera";
        o->transform().SetPosition(Vec3(0, 5, -5));
        o->transform().SetEulerAngles(Vec3(pitch, yaw, 0));
        o->AddComponent<Camera>();
        return o;
    }

    void Hold(const std::vector<KeyCode>& keys, bool down) {
        for (KeyCode k : keys) input.Key(k, down);
    }

    // Units per second the character moves over one second, once the axes
    // have settled.
    Vec3 SettledVelocity(Motor* motor) {
        StepSeconds(0.5f);
        const Vec3 from = motor->transform().position();
        StepSeconds(1.0f);
        return motor->transform().position() - from;
    }
};

void ExpectNear(Vec3 got, Vec3 want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Keys and the pad's stick through "Horizontal" and "Vertical", turned by
// the camera's yaw but not by its pitch: a full diagonal is √2 times the
// speed, and a camera looking down 50 degrees still walks at full speed on
// the flat.
TEST_F(MotorTest, WalksAndRunsAlongTheCameraViewTurnedFlat) {
    const float R = std::sqrt(0.5f);
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        Vec2 stick;
        float yaw, pitch;
        Vec3 velocity;  // units per second
    } cases[] = {
        {"nothing held", {}, {0, 0}, 0, 0, {0, 0, 0}},
        {"W walks away from the camera", {KeyCode::W}, {0, 0}, 0, 0, {0, 0, 1.5f}},
        {"left shift and D run right", {KeyCode::LeftShift, KeyCode::D}, {0, 0}, 0, 0, {5, 0, 0}},
        {"W and D: a diagonal at √2 times the walk", {KeyCode::W, KeyCode::D}, {0, 0}, 0, 0, {1.5f, 0, 1.5f}},
        {"shift, up and left arrows: √2 times the run",
         {KeyCode::LeftShift, KeyCode::UpArrow, KeyCode::LeftArrow}, {0, 0}, 0, 0, {-5, 0, 5}},
        {"the camera pitched down 50 degrees: flat, full speed", {KeyCode::W}, {0, 0}, 0, 50, {0, 0, 1.5f}},
        {"the camera turned a quarter right: W goes along +x", {KeyCode::W}, {0, 0}, 90, 0, {1.5f, 0, 0}},
        {"turned and pitched: S comes back along -x", {KeyCode::S}, {0, 0}, 90, 50, {-1.5f, 0, 0}},
        {"the camera turned round: A runs along +x", {KeyCode::LeftShift, KeyCode::A}, {0, 0}, 180, 30, {5, 0, 0}},
        {"turned 45 degrees and pitched: W along the view's flat", {KeyCode::W}, {0, 0}, 45, 50,
         {1.5f * R, 0, 1.5f * R}},
        {"the pad's stick half forward: half the walk", {}, {0, 0.5f}, 0, 50, {0, 0, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetInputWorld();
        InputSystem::Main().Reset();
        MakeMainCamera(c.yaw, c.pitch);
        Motor* motor = MakeCharacter(Vec3(0, 3, 0));
        Hold(c.keys, true);
        input.SetAxis("Horizontal", c.stick.x);
        input.SetAxis("Vertical", c.stick.y);
        ExpectNear(SettledVelocity(motor), c.velocity, 1e-3f);
        const Vec3 v = motor->controller->velocity();
        ExpectNear(v, c.velocity, 1e-3f);
        // The body faces where it goes; standing still keeps its facing.
        const Vec3 facing = glm::length(c.velocity) > 0 ? glm::normalize(c.velocity) : Vec3(0, 0, 1);
        ExpectNear(motor->transform().forward(), facing, 1e-4f);
        Hold(c.keys, false);
        input.SetAxis("Horizontal", 0);
        input.SetAxis("Vertical", 0);
        StepSeconds(1.0f);
        ExpectNear(motor->transform().forward(), facing, 1e-4f);
        ExpectNear(motor->moveVector, Vec3(0), 1e-6f);
    }
}

// The camera is taken on the first frame: that frame's input is in world
// axes, the next frame's is turned by the camera.
TEST_F(MotorTest, TheFirstFrameWalksInWorldAxes) {
    MakeMainCamera(90, 30);
    input.Key(KeyCode::W, true);
    StepSeconds(0.5f);  // the axis is at 1 before the character appears
    Motor* motor = MakeCharacter(Vec3(0, 0, 0));
    StepFrames(1);
    EXPECT_EQ(motor->cameraTransform.Get()->name, "Main Camera");
    ExpectNear(motor->transform().position(), Vec3(0, 0, 1.5f * DT), 1e-5f);
    ExpectNear(motor->moveVector, Vec3(0, 0, 1), 1e-6f);
    StepFrames(1);
    ExpectNear(motor->transform().position(), Vec3(1.5f * DT, 0, 1.5f * DT), 1e-5f);
    ExpectNear(motor->moveVector, Vec3(1, 0, 0), 1e-5f);
}

// No gravity: a character over nothing stays at its height, standing or
// walking.
TEST_F(MotorTest, ACharacterOverNothingDoesNotFall) {
    MakeMainCamera(0, 50);
    Motor* motor = MakeCharacter(Vec3(2, 6, 1));
    StepSeconds(2.0f);
    ExpectNear(motor->transform().position(), Vec3(2, 6, 1), 1e-6f);
    EXPECT_FALSE(motor->controller->isGrounded());
    input.Key(KeyCode::D, true);
    StepSeconds(2.0f);
    EXPECT_FLOAT_EQ(motor->transform().position().y, 6.0f);
    EXPECT_GT(motor->transform().position().x, 4.0f);
}

// The animator's "Speed" is the controller's speed: the run, then 0 once
// the character stands.
TEST_F(MotorTest, TheAnimatorGetsTheSpeed) {
    AnimatorSystem::Attach(world());
    ASSERT_TRUE(world().scenes.LoadBuildList(std::string(DROPLET_TEST_FIXTURES) + "/player"));
    MakeMainCamera(0, 45);
    Motor* motor = MakeCharacter(Vec3(0, 0, 0));
    auto* anim = motor->gameObject().AddComponent<Animator>();
    anim->controller = "animators/walker.json";
    input.Key(KeyCode::LeftShift, true);
    input.Key(KeyCode::W, true);
    input.Key(KeyCode::D, true);
    StepSeconds(1.0f);
    EXPECT_EQ(motor->anim.Get(), anim);
    EXPECT_NEAR(anim->GetFloat("Speed"), 5.0f * std::sqrt(2.0f), 1e-3f);
    input.Key(KeyCode::W, false);
    input.Key(KeyCode::D, false);
    StepSeconds(1.0f);
    EXPECT_EQ(anim->GetFloat("Speed"), 0.0f);
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front();
}

// Without a main camera it walks in world axes and says so once; without a
// controller it stays put and says so once.
TEST_F(MotorTest, MissingPartsCostOneLogLineEach) {
    Motor* motor = MakeCharacter(Vec3(0, 0, 0));
    input.Key(KeyCode::W, true);
    StepSeconds(1.0f);
    EXPECT_EQ(log().Count("Motor on 'Walker': no main camera"), 1);
    EXPECT_GT(motor->transform().position().z, 0.5f);

    GameObject* bare = world().CreateGameObject("Bare");
    bare->AddComponent<Motor>();
    MakeMainCamera(0, 0);
    StepSeconds(1.0f);
    EXPECT_EQ(log().Count("Motor on 'Bare': no CharacterController"), 1);
    EXPECT_EQ(bare->transform().position(), Vec3(0));
    EXPECT_EQ(log().Count("no main camera"), 1);
}

}  // namespace
}  // namespace droplet::test
