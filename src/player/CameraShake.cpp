/*
 * Jitters a camera through timed calls and then puts it back. BeginShake saves the position and
 * schedules the repeating step; the public starters differ in when, if at all, they schedule the
 * stop. The timed calls find their methods by name, so those strings must match the operations
 * registered in Bind.
 */
#include "player/CameraShake.h"

#include "platform/app/Application.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
constexpr float HALF_SECOND = 0.5f;
constexpr float STOP_DELAY = 0.1f;
}  // namespace

void CameraShake::Start() {
    if (!mainCamera) mainCamera = Camera::main(world());
}

bool CameraShake::BeginShake() {
    Camera* cam = mainCamera.Get();
    if (!cam) {
        Log::Write("CameraShake on '" + gameObject().name + "': no camera to shake");
        return false;
    }
    cameraInitialPosition = cam->transform().position();
    InvokeRepeating("StartCameraShaking", 0.0f, STEP_PERIOD);
    return true;
}

void CameraShake::ShakeIt(float magnitude) {
    // Stored in the field, so later shakes that take no magnitude use it too.
    shakeMagnitude = magnitude;
    if (BeginShake()) Invoke("StopCameraShaking", shakeTime);
}

void CameraShake::HalfSecondShake() {
    if (BeginShake()) Invoke("StopCameraShaking", HALF_SECOND);
}

void CameraShake::StartShaking() { BeginShake(); }

void CameraShake::StopShaking() { Invoke("StopCameraShaking", STOP_DELAY); }

void CameraShake::StartCameraShaking() {
    Camera* cam = mainCamera.Get();
    if (!cam) return;
    // Reduced motion: the same walk, a fifth as far.
    const float m = shakeMagnitude * (Application::reducedMotion() ? REDUCED_MOTION_SHARE : 1.0f);
    // Drawn in separate statements to fix which number goes to x, as the evaluation order of
    // arguments is not specified.
    const float r1 = world().random.Value();
    const float r2 = world().random.Value();
    // Maps 0..1 to -m..m: 0.25 with m at 0.05 gives -0.025. Steps add up, so the camera can stray
    // further than m.
    const Vec3 step(r1 * m * 2.0f - m, r2 * m * 2.0f - m, 0.0f);
    cam->transform().SetPosition(cam->transform().position() + step);
}

void CameraShake::StopCameraShaking() {
    // Cancelled before the position is restored, so that no pending step moves the camera again.
    CancelInvoke("StartCameraShaking");
    if (Camera* cam = mainCamera.Get()) cam->transform().SetPosition(cameraInitialPosition);
}

void CameraShake::Bind(Reflect<CameraShake>& type) {
    DROPLET_FIELD(shakeTime);
    DROPLET_FIELD(shakeMagnitude);
    DROPLET_FIELD(mainCamera);
    DROPLET_STATE(cameraInitialPosition);
    DROPLET_OP(ShakeIt);
    DROPLET_OP(HalfSecondShake);
    DROPLET_OP(StartShaking);
    DROPLET_OP(StopShaking);
    DROPLET_OP(StartCameraShaking);
    DROPLET_OP(StopCameraShaking);
}

}  // namespace droplet
