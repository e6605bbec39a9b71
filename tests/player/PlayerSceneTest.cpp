/*
 * Loads the player's rig from a fixture scene and checks that its designer values, references and
 * named operations work together once frames run. SetUp loads scene 0, finds the player by tag and
 * steps one frame before either test begins. The tests then drive the rig through Swipe and
 * CallOperation, and read positions, particles and animator states back from the world.
 */
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/scene/TypeRegistry.h"
#include "player/CameraMotor.h"
#include "player/CameraShake.h"
#include "player/FollowPlayer.h"
#include "player/PlayerFixture.h"

namespace droplet::test {
namespace {

// tests/support/fixtures/player/scenes/level.json: the player's rig as a
// scene file holds it, designer values included.
class PlayerSceneTest : public InputFixture {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use player and motor
    // without a null check.
    void SetUp() override {
        AnimatorSystem::Attach(world());
        ASSERT_TRUE(world().scenes.LoadBuildList(std::string(DROPLET_TEST_FIXTURES) + "/player"));
        ASSERT_TRUE(world().scenes.LoadSceneNow(0));
        player = world().FindWithTag("Player");
        ASSERT_NE(player, nullptr);
        motor = player->GetComponent<PlayerMotor>();
        ASSERT_NE(motor, nullptr);
        StepFrames(1);
    }

    // Press, move and release get a frame apiece. The offset counts from 400, 300, so Swipe(150,
    // 0) lets go at 550, 300.
    void Swipe(float dx, float dy) {
        input.PressMouse(400, 300);
        StepFrames(1);
        input.MoveMouse(400 + dx, 300 + dy);
        StepFrames(1);
        input.ReleaseMouse();
        StepFrames(1);
    }

    GameObject* player = nullptr;
    PlayerMotor* motor = nullptr;
};

TEST_F(PlayerSceneTest, TheSceneFillsTheDesignerFieldsAndTheRigRuns) {
    // front() is reached only when the check fails, so not on an empty log.
    EXPECT_TRUE(log().Lines().empty()) << log().Lines().front();
    EXPECT_EQ(motor->speed, 6.0f);
    EXPECT_EQ(motor->maxSpeed, 7.0f);
    EXPECT_EQ(motor->speedIncreaseTime, 1.0f);
    EXPECT_EQ(motor->speedIncreaseAmount, 0.5f);
    Transform* dust = player->transform().Find("Dust");
    ASSERT_NE(dust, nullptr);
    EXPECT_EQ(motor->jumpParticles.Get(), dust->gameObject().GetComponent<ParticleSystem>());
    EXPECT_EQ(PlayerMotor::Instance.Get(), motor);

    ASSERT_TRUE(CallOperation(*motor, "startGame"));
    StepSeconds(0.5f);
    Swipe(150.0f, 0.0f);
    Swipe(0.0f, 150.0f);
    EXPECT_EQ(motor->desiredLane, 2);
    EXPECT_TRUE(motor->jumpParticles->isPlaying());
    // Speed gains 0.5 a second from 6. After this step the run is over 3.5 s old, enough for 7.5
    // if maxSpeed did not hold it.
    StepSeconds(3.0f);
    EXPECT_NEAR(player->transform().position().x, 3.0f, 0.01f);
    // The ramp of this level: 6, 6.5, 7 and no further.
    EXPECT_FLOAT_EQ(motor->speed, 7.0f);

    // The camera keeps 3 up and 6 behind, the marker keeps level on the centre line.
    Camera* cam = Camera::main(world());
    ASSERT_NE(cam, nullptr);
    const Vec3 at = player->transform().position();
    EXPECT_NEAR(cam->transform().position().x, at.x, 0.01f);
    EXPECT_NEAR(cam->transform().position().y, at.y + 3.0f, 0.01f);
    EXPECT_NEAR(cam->transform().position().z, at.z - 6.0f, 0.5f);
    EXPECT_EQ(world().FindObjectOfType<FollowPlayer>()->transform().position(), Vec3(0.0f, 0.0f, at.z));

    ASSERT_TRUE(CallOperation(*motor, "moveLnae", false));
    EXPECT_EQ(motor->desiredLane, 1);
    ASSERT_TRUE(CallOperation(*motor, "PlayerDie"));
    StepFrames(1);
    EXPECT_EQ(player->GetComponent<Animator>()->GetCurrentStateName(), "Dead");
}

TEST_F(PlayerSceneTest, TheShakeRunsByNameOnTheMainCamera) {
    CameraShake* shake = world().FindObjectOfType<CameraShake>();
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->mainCamera.Get(), Camera::main(world()));
    // The follow camera would move it too: freeze it to see the shake alone.
    world().FindObjectOfType<CameraMotor>()->SetEnabled(false);
    // Read with the follow camera off and before the shake starts: the camera must be away from
    // here at 0.25 s and back at 0.55 s.
    const Vec3 home = Camera::main(world())->transform().position();
    ASSERT_TRUE(CallOperation(*shake, "ShakeIt", 0.1f));
    StepSeconds(0.25f);
    EXPECT_NE(Camera::main(world())->transform().position(), home);
    StepSeconds(0.3f);
    EXPECT_EQ(Camera::main(world())->transform().position(), home);
}

}  // namespace
}  // namespace droplet::test
