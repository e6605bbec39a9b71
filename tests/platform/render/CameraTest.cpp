// The main camera, and the rays and screen points a camera maps between.
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/RenderFixture.h"

namespace droplet::test {
namespace {

class CameraTest : public RenderFixture {
protected:
    // A portrait screen with its centre at pixel (270, 480). The pixels used in the tests below
    // depend on this size.
    CameraTest() { Screen::Set(540, 960, 96.0f); }
};

TEST_F(CameraTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(world()), nullptr);
    Camera* untagged = AddCamera("untagged", false);
    EXPECT_EQ(Camera::main(world()), nullptr) << "a camera without the tag is never main";

    Camera* first = AddCamera("first");
    Camera* second = AddCamera("second");
    EXPECT_EQ(Camera::main(world()), first);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(world()), second);
    first->SetEnabled(true);  // enabled again: now after second in enable order
    EXPECT_EQ(Camera::main(world()), second);

    // Deactivating the object takes its camera out of the choice just as disabling the camera
    // does, which leaves first.
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(world()), first);
    first->gameObject().tag = "Untagged";  // the tag is read at each call
    EXPECT_EQ(Camera::main(world()), nullptr);
    untagged->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(world()), untagged);

    world().Destroy(&untagged->gameObject());
    // A frame is stepped before checking because Destroy, unlike DestroyImmediate, is not relied
    // on to act at once.
    StepFrames(1);
    EXPECT_EQ(Camera::main(world()), nullptr);
}

TEST_F(CameraTest, TheScreenCentreRayIsTheCamerasForward) {
    // Rotations as the scene files give them, Euler degrees.
    for (Vec3 euler : {Vec3(0, 0, 0), Vec3(15, 0, 0), Vec3(-30, 120, 0), Vec3(10, -45, 20)}) {
        Camera* cam = AddCamera();
        cam->transform().SetPosition(Vec3(1, 2, -3));
        cam->transform().SetEulerAngles(euler);
        cam->nearClipPlane = 0.5f;
        Ray ray = cam->ScreenPointToRay(Vec2(270, 480));
        Vec3 forward = cam->transform().forward();
        EXPECT_NEAR(glm::length(ray.direction - forward), 0.0f, 1e-4f) << euler.x << " " << euler.y;
        // The ray starts on the near plane, not at the camera. Through the screen centre that is
        // 0.5 along forward from the position; an off-centre ray would travel farther to reach the
        // plane.
        EXPECT_NEAR(glm::length(ray.origin - (Vec3(1, 2, -3) + forward * 0.5f)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        world().DestroyImmediate(&cam->gameObject());
    }
}

TEST_F(CameraTest, EdgeRaysSpanTheFieldOfViewInTheLeftHandedFrame) {
    Camera* cam = AddCamera();
    cam->fieldOfView = 60.0f;
    // Top middle: half the vertical field above forward (+y); right middle:
    // to the right (+x) by the horizontal half angle for a 540 x 960 screen.
    Ray up = cam->ScreenPointToRay(Vec2(270, 960));
    EXPECT_NEAR(glm::degrees(std::atan2(up.direction.y, up.direction.z)), 30.0f, 1e-3f);
    EXPECT_NEAR(up.direction.x, 0.0f, 1e-6f);
    Ray right = cam->ScreenPointToRay(Vec2(540, 480));
    // The half angle scales through its tangent, not directly: tan(30) * 540 / 960 is about 0.325,
    // which gives about 18 degrees, where scaling the angle itself would give 16.9.
    float halfWide = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 540.0f / 960.0f));
    EXPECT_NEAR(glm::degrees(std::atan2(right.direction.x, right.direction.z)), halfWide, 1e-3f);
    // Screen points count from the bottom left with y upwards, so (0, 0) must lead left and down.
    Ray bottomLeft = cam->ScreenPointToRay(Vec2(0, 0));
    EXPECT_LT(bottomLeft.direction.x, 0.0f);
    EXPECT_LT(bottomLeft.direction.y, 0.0f);
}

TEST_F(CameraTest, WorldToScreenPointUndoesScreenPointToRay) {
    Camera* cam = AddCamera();
    cam->transform().SetPosition(Vec3(0, 3, -6));
    cam->transform().SetEulerAngles(Vec3(12, 8, 0));
    for (Vec2 pixel : {Vec2(10, 20), Vec2(270, 480), Vec2(500, 900)}) {
        Ray ray = cam->ScreenPointToRay(pixel);
        // Every point on a ray lies under the same pixel, so the distance of 7 is arbitrary. It
        // only has to be in front of the camera, which gives a positive z.
        Vec3 screen = cam->WorldToScreenPoint(ray.GetPoint(7.0f));
        EXPECT_NEAR(screen.x, pixel.x, 1e-2f);
        EXPECT_NEAR(screen.y, pixel.y, 1e-2f);
        EXPECT_GT(screen.z, 0.0f);
    }
    // The camera stands at z = -6 and looks roughly along +z, so a point at z = -20 lies behind it
    // and the sign of z tells so.
    EXPECT_LT(cam->WorldToScreenPoint(Vec3(0, 3, -20)).z, 0.0f) << "behind the camera";
}

}  // namespace
}  // namespace droplet::test
