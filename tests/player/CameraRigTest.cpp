#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Random.h"
#include "platform/input/InputFixture.h"
#include "platform/render/Camera.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/CameraControl.h"
#include "player/CameraMotor.h"
#include "player/CameraShake.h"
#include "player/FollowPlayer.h"
#include "sample/Mover.h"

namespace droplet::test {
namespace {

class CameraRigTest : public InputFixture {
protected:
    GameObject* MakeObject(const std::string& name, Vec3 at, const std::string& tag = "Untagged") {
        GameObject* o = world().CreateGameObject(name);
        o->tag = tag;
        o->transform().SetPosition(at);
        return o;
    }

    // The scene's main camera, at `at`.
    Camera* MakeMainCamera(Vec3 at) { return MakeObject("Main Camera", at, "MainCamera")->AddComponent<Camera>(); }

    Vec3 Position(Component* c) { return c->transform().position(); }
};

// Where the follow camera heads for and where it settles, with the target
// at several heights: the goal height is held within 3..5.
TEST_F(CameraRigTest, TheFollowCameraKeepsItsOffsetWithinTheHeightLimits) {
    struct Case {
        float targetY;
        float goalY;
    };
    for (const Case& c : std::vector<Case>{{0.0f, 4.0f}, {0.5f, 4.5f}, {1.5f, 5.0f}, {-2.0f, 3.0f}, {-0.9f, 3.1f}}) {
        SCOPED_TRACE(c.targetY);
        ResetInputWorld();
        GameObject* target = MakeObject("Player", Vec3(2.0f, c.targetY, 10.0f));
        CameraMotor* rig = MakeMainCamera(Vec3(0, 0, 0))->gameObject().AddComponent<CameraMotor>();
        rig->lookAt = target;
        StepFrames(1);
        EXPECT_FLOAT_EQ(rig->moveVector.x, 2.0f);
        EXPECT_FLOAT_EQ(rig->moveVector.y, c.goalY);
        EXPECT_FLOAT_EQ(rig->moveVector.z, 1.0f);
        StepSeconds(2.0f);
        EXPECT_NEAR(Position(rig).y, c.goalY, 1e-3f);
        EXPECT_NEAR(Position(rig).x, 2.0f, 1e-3f);
        EXPECT_NEAR(Position(rig).z, 1.0f, 1e-3f);
    }
}

TEST_F(CameraRigTest, TheFollowCameraJumpsToItsOffsetAtStartThenEasesTenPercentAFrame) {
    GameObject* target = MakeObject("Player", Vec3(0.0f, 1.5f, 0.0f));
    CameraMotor* rig = MakeObject("Rig", Vec3(50, 50, 50))->AddComponent<CameraMotor>();
    rig->lookAt = target;
    StepFrames(1);
    // Start put it at 5.5 (no limit there); the first follow step eased it
    // a tenth of the way to the limited goal.
    EXPECT_NEAR(Position(rig).y, 5.5f - 0.05f, 1e-5f);
    EXPECT_NEAR(Position(rig).z, -9.0f, 1e-5f);
    target->transform().SetPosition(Vec3(3.0f, 1.5f, 0.0f));
    StepFrames(1);
    EXPECT_NEAR(Position(rig).x, 0.3f, 1e-5f);
}

TEST_F(CameraRigTest, ARunningTargetIsTrailedByNineFramesOfTravel) {
    GameObject* target = MakeObject("Player", Vec3(0.0f, 0.0f, 0.0f));
    target->AddComponent<Mover>()->velocity = Vec3(0.0f, 0.0f, 4.0f);
    CameraMotor* rig = MakeObject("Rig", Vec3(0, 0, 0))->AddComponent<CameraMotor>();
    rig->lookAt = target;
    StepSeconds(5.0f);
    const float lag = target->transform().position().z - 9.0f - Position(rig).z;
    EXPECT_NEAR(lag, 9.0f * 4.0f / 60.0f, 1e-3f);
}

class CameraShakeTest : public CameraRigTest {
protected:
    void SetUp() override {
        cam = MakeMainCamera(HOME);
        shake = MakeObject("Shaker", Vec3(0, 0, 0))->AddComponent<CameraShake>();
        StepFrames(1);
        ASSERT_EQ(shake->mainCamera.Get(), cam);
    }

    // Steps for `seconds`; how many frames moved the camera along both x
    // and y. Each frame stays within the steps that fit in it and keeps z.
    int StepShaking(float seconds) {
        int moved = 0;
        const float largestFrameStep = 4.0f * shake->shakeMagnitude + 1e-5f;
        for (int i = 0; i < static_cast<int>(std::lround(seconds / DT)); ++i) {
            const Vec3 before = Position(cam);
            StepFrames(1);
            const Vec3 after = Position(cam);
            if (after.x != before.x && after.y != before.y) ++moved;
            EXPECT_LE(std::fabs(after.x - before.x), largestFrameStep);
            EXPECT_LE(std::fabs(after.y - before.y), largestFrameStep);
            EXPECT_EQ(after.z, HOME.z);
        }
        return moved;
    }

    // How many jitter steps ran during `seconds`: each draws two numbers
    // from the world's generator, which nothing else here draws from.
    int JitterStepsDuring(float seconds) {
        Random before = world().random;
        StepSeconds(seconds);
        for (int draws = 0; draws < 100000; ++draws) {
            Random a = before, b = world().random;
            if (a.NextU32() == b.NextU32() && a.NextU32() == b.NextU32() && a.NextU32() == b.NextU32()) {
                EXPECT_EQ(draws % 2, 0);
                return draws / 2;
            }
            before.NextU32();
        }
        ADD_FAILURE() << "the generator drew more than 100000 numbers";
        return -1;
    }

    static constexpr Vec3 HOME{1.0f, 2.0f, 3.0f};
    Camera* cam = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeTest, ShakeItShakesForItsTimeThenPutsTheCameraBack) {
    // As a button or the driver would call it: by name.
    ASSERT_TRUE(CallOperation(*shake, "ShakeIt", 0.2f));
    EXPECT_EQ(shake->shakeMagnitude, 0.2f);
    EXPECT_EQ(shake->cameraInitialPosition, HOME);
    EXPECT_GE(StepShaking(0.95f), 55);
    EXPECT_NE(Position(cam), HOME);
    EXPECT_TRUE(shake->IsInvoking("StartCameraShaking"));
    StepSeconds(0.1f);
    EXPECT_EQ(Position(cam), HOME);
    EXPECT_FALSE(shake->IsInvoking("StartCameraShaking"));
    EXPECT_FALSE(shake->IsInvoking("StopCameraShaking"));
    StepSeconds(0.5f);
    EXPECT_EQ(Position(cam), HOME);
}

TEST_F(CameraShakeTest, WithReducedMotionTheSameWalkGoesAFifthAsFar) {
    // Two worlds' walks from the same seed: the steps scale, the draws stay.
    auto walk = [&](bool reduced) {
        ResetWorld();
        SetUp();
        Application::SetReducedMotion(reduced);
        shake->ShakeIt(0.05f);
        StepSeconds(0.3f);
        Application::SetReducedMotion(false);
        return Position(cam) - HOME;
    };
    const Vec3 full = walk(false);
    const Vec3 gentle = walk(true);
    ASSERT_GT(std::fabs(full.x) + std::fabs(full.y), 1e-3f);
    EXPECT_NEAR(gentle.x, full.x * CameraShake::REDUCED_MOTION_SHARE, 1e-4f);
    EXPECT_NEAR(gentle.y, full.y * CameraShake::REDUCED_MOTION_SHARE, 1e-4f);
}

TEST_F(CameraShakeTest, TheFirstStopEndsBothShakesAtTheSecondStartingPoint) {
    shake->ShakeIt(0.05f);
    StepSeconds(0.5f);
    const Vec3 second = Position(cam);
    ASSERT_NE(second, HOME);
    shake->ShakeIt(0.05f);
    StepShaking(0.45f);
    StepSeconds(0.1f);  // past the first stop
    EXPECT_EQ(Position(cam), second);
    EXPECT_FALSE(shake->IsInvoking("StartCameraShaking"));
    EXPECT_EQ(StepShaking(1.0f), 0);
    EXPECT_EQ(Position(cam), second);
}

// One shake steps every 0.005 s of game time; a second ShakeIt during it
// adds a second repetition, so the camera jitters twice as often.
TEST_F(CameraShakeTest, ASecondShakeItDoublesTheJitterRate) {
    shake->ShakeIt(0.05f);
    StepFrames(1);
    const int alone = JitterStepsDuring(0.25f);
    shake->ShakeIt(0.05f);
    StepFrames(1);
    const int doubled = JitterStepsDuring(0.25f);
    EXPECT_NEAR(alone, 50, 1);
    EXPECT_NEAR(doubled, 100, 2);
}

TEST_F(CameraShakeTest, HalfSecondShakeKeepsItsMagnitudeAndStopsAfterHalfASecond) {
    shake->shakeMagnitude = 0.01f;
    shake->HalfSecondShake();
    EXPECT_GT(StepShaking(0.45f), 20);
    EXPECT_EQ(shake->shakeMagnitude, 0.01f);
    StepSeconds(0.1f);
    EXPECT_EQ(Position(cam), HOME);
    EXPECT_FALSE(shake->IsInvoking("StartCameraShaking"));
}

TEST_F(CameraShakeTest, StartShakingRunsUntilATenthOfASecondAfterStopShaking) {
    shake->StartShaking();
    EXPECT_GT(StepShaking(3.0f), 170);
    shake->StopShaking();
    EXPECT_GT(StepShaking(0.08f), 0);
    StepSeconds(0.05f);
    EXPECT_EQ(Position(cam), HOME);
    EXPECT_FALSE(shake->IsInvoking("StartCameraShaking"));
}

TEST_F(CameraRigTest, AShakeWithoutACameraIsReportedAndDoesNothing) {
    CameraShake* shake = MakeObject("Shaker", Vec3(0, 0, 0))->AddComponent<CameraShake>();
    StepFrames(1);
    shake->ShakeIt(0.05f);
    StepSeconds(1.5f);
    EXPECT_TRUE(log().Contains("CameraShake on 'Shaker': no camera to shake"));
    EXPECT_FALSE(shake->IsInvoking("StartCameraShaking"));
}

TEST_F(CameraRigTest, FollowPlayerStaysOnTheCentreLineLevelWithThePlayer) {
    GameObject* player = MakeObject("Player", Vec3(3.0f, 2.0f, 5.0f), "Player");
    FollowPlayer* follower = MakeObject("Follower", Vec3(7, 7, 7))->AddComponent<FollowPlayer>();
    StepFrames(1);
    EXPECT_EQ(follower->playerTransform.Get(), player);
    EXPECT_EQ(Position(follower), Vec3(0.0f, 0.0f, 5.0f));
    player->transform().SetPosition(Vec3(-3.0f, 4.0f, 20.0f));
    StepFrames(1);
    EXPECT_EQ(Position(follower), Vec3(0.0f, 0.0f, 20.0f));
}

class CameraControlTest : public CameraRigTest {
protected:
    void SetUp() override {
        input.MoveMouse(500, 500);  // the mouse rests before the camera appears
        StepFrames(1);
        target = MakeObject("Target", TARGET);
        orbit = MakeObject("Orbit", Vec3(0, 0, 0))->AddComponent<CameraControl>();
        orbit->lookAt = target;
        StepFrames(1);
    }

    // Moves the mouse by (dx, dy) pixels and runs the frame.
    void Nudge(float dx, float dy) {
        mouse += Vec2(dx, dy);
        input.MoveMouse(mouse.x, mouse.y);
        StepFrames(1);
    }

    void ExpectLookingAtTheTarget() {
        const Vec3 towards = glm::normalize(TARGET - Position(orbit));
        EXPECT_NEAR(glm::dot(orbit->transform().forward(), towards), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(TARGET - Position(orbit)), orbit->distance, 1e-4f);
    }

    static constexpr Vec3 TARGET{1.0f, 2.0f, 3.0f};
    Vec2 mouse{500.0f, 500.0f};
    GameObject* target = nullptr;
    CameraControl* orbit = nullptr;
};

TEST_F(CameraControlTest, OrbitsTheTargetAtItsDistanceAndLooksAtIt) {
    EXPECT_EQ(orbit->camTransform.Get(), &orbit->gameObject());
    // Pitch 45, yaw 0: behind and above.
    const float leg = 10.0f * std::sqrt(0.5f);
    EXPECT_NEAR(Position(orbit).x, 1.0f, 1e-4f);
    EXPECT_NEAR(Position(orbit).y, 2.0f + leg, 1e-4f);
    EXPECT_NEAR(Position(orbit).z, 3.0f - leg, 1e-4f);
    ExpectLookingAtTheTarget();

    Nudge(900.0f, -450.0f);  // yaw +90, pitch 0: on the target's -x side
    EXPECT_FLOAT_EQ(orbit->currentX, 90.0f);
    EXPECT_FLOAT_EQ(orbit->currentY, 0.0f);
    EXPECT_NEAR(Position(orbit).x, 1.0f - 10.0f, 1e-4f);
    EXPECT_NEAR(Position(orbit).y, 2.0f, 1e-4f);
    EXPECT_NEAR(Position(orbit).z, 3.0f, 1e-4f);
    ExpectLookingAtTheTarget();
}

// The orbit offset (0, 0, -distance) is pitched about x first, then turned
// by the yaw about y: with both at once the camera stays at the pitch's
// height whatever the yaw.
TEST_F(CameraControlTest, PitchComesBeforeYaw) {
    struct Case {
        float yaw, pitch;
        Vec3 offset;  // from the target
    };
    const float s30 = 0.5f, c30 = std::sqrt(0.75f), s45 = std::sqrt(0.5f);
    const float s50 = std::sin(glm::radians(50.0f)), c50 = std::cos(glm::radians(50.0f));
    const Case cases[] = {
        {0.0f, 45.0f, Vec3(0.0f, 10.0f * s45, -10.0f * s45)},
        {90.0f, 45.0f, Vec3(-10.0f * s45, 10.0f * s45, 0.0f)},
        {180.0f, 30.0f, Vec3(0.0f, 10.0f * s30, 10.0f * c30)},
        {-90.0f, 50.0f, Vec3(10.0f * c50, 10.0f * s50, 0.0f)},
        {45.0f, 30.0f, Vec3(-10.0f * c30 * s45, 10.0f * s30, -10.0f * c30 * s45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("yaw " + std::to_string(c.yaw) + ", pitch " + std::to_string(c.pitch));
        orbit->currentX = c.yaw;
        orbit->currentY = c.pitch;
        StepFrames(1);
        const Vec3 offset = Position(orbit) - TARGET;
        EXPECT_NEAR(offset.x, c.offset.x, 1e-4f);
        EXPECT_NEAR(offset.y, c.offset.y, 1e-4f);
        EXPECT_NEAR(offset.z, c.offset.z, 1e-4f);
        ExpectLookingAtTheTarget();
    }
}

TEST_F(CameraControlTest, PitchStaysWithinItsLimitsAndYawDoesNot) {
    Nudge(0.0f, 2000.0f);
    EXPECT_FLOAT_EQ(orbit->currentY, CameraControl::Y_ANGLE_MAX);
    ExpectLookingAtTheTarget();
    Nudge(0.0f, -100.0f);
    EXPECT_FLOAT_EQ(orbit->currentY, 40.0f);  // limited, not accumulated past the limit
    Nudge(0.0f, -5000.0f);
    EXPECT_FLOAT_EQ(orbit->currentY, CameraControl::Y_ANGLE_MIN);
    for (int i = 0; i < 5; ++i) Nudge(1000.0f, 0.0f);
    EXPECT_FLOAT_EQ(orbit->currentX, 500.0f);
    ExpectLookingAtTheTarget();
}

// With dragToOrbit the camera turns only under a drag that began off the
// interface: a mouse drag, or a finger, which may be the second one while
// the first holds an on-screen control.
class CameraDragTest : public CameraControlTest {
protected:
    void SetUp() override {
        CameraControlTest::SetUp();
        orbit->dragToOrbit = true;
        GameObject* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* pad = world().CreateGameObject("Pad", &canvas->transform());
        auto* rect = pad->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = Vec2(0, 0);
        rect->anchoredPosition = PAD;
        rect->sizeDelta = Vec2(200, 200);
        pad->AddComponent<Image>();
        StepFrames(1);
    }

    void Turned(float yaw, float pitch) {
        EXPECT_FLOAT_EQ(orbit->currentX, yaw);
        EXPECT_FLOAT_EQ(orbit->currentY, pitch);
    }

    static constexpr Vec2 PAD{200, 200};  // an interface graphic's centre
};

TEST_F(CameraDragTest, OnlyADragThatBeganOffTheInterfaceOrbits) {
    Nudge(300.0f, 100.0f);  // a mouse moving with no button held
    Turned(0.0f, 45.0f);

    input.PressMouse(500, 500);
    StepFrames(1);
    input.MoveMouse(800, 450);
    StepFrames(1);
    Turned(30.0f, 40.0f);
    input.ReleaseMouse(900, 450);
    StepFrames(1);
    Turned(40.0f, 40.0f);  // the last movement, up to the release
    Nudge(100.0f, 0.0f);
    Turned(40.0f, 40.0f);

    input.PressMouse(PAD.x, PAD.y);  // on the interface
    StepFrames(1);
    input.MoveMouse(PAD.x + 500, PAD.y);
    StepFrames(1);
    input.ReleaseMouse();
    StepFrames(1);
    Turned(40.0f, 40.0f);
}

TEST_F(CameraDragTest, AFingerOffTheInterfaceOrbitsBesideOneOnIt) {
    input.Touch(1, TouchPhase::Began, PAD.x, PAD.y);
    StepFrames(1);
    input.Touch(1, TouchPhase::Moved, PAD.x + 300, PAD.y + 300);
    StepFrames(1);
    Turned(0.0f, 45.0f);

    input.Touch(2, TouchPhase::Began, 700, 900);
    StepFrames(1);
    input.Touch(2, TouchPhase::Moved, 500, 850);
    input.Touch(1, TouchPhase::Moved, PAD.x, PAD.y);
    StepFrames(1);
    Turned(-20.0f, 40.0f);
    input.Touch(2, TouchPhase::Ended, 500, 850);
    input.Touch(1, TouchPhase::Ended, PAD.x, PAD.y);
    StepFrames(2);
    Turned(-20.0f, 40.0f);
    ExpectLookingAtTheTarget();
}

TEST_F(CameraRigTest, AnOrbitCameraWithNothingToOrbitSaysSoAndStaysPut) {
    CameraControl* orbit = MakeObject("Orbit", Vec3(1, 2, 3))->AddComponent<CameraControl>();
    StepFrames(3);
    EXPECT_EQ(log().Count("CameraControl on 'Orbit': nothing to orbit"), 1);
    EXPECT_EQ(Position(orbit), Vec3(1, 2, 3));
}

}  // namespace
}  // namespace droplet::test
