#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

class Camera;

// Shakes a camera by a random walk of small x/y steps for a while, then puts
// it back where the shake began. Runs its steps by timed invocation of its
// registered operations "StartCameraShaking" (repeating) and
// "StopCameraShaking" (once); times are game time.
class CameraShake : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<CameraShake>& type);

    static constexpr float STEP_PERIOD = 0.005f;  // seconds between jitter steps
    // Share of the magnitude a step takes when the player asked for reduced
    // motion (Application::reducedMotion).
    static constexpr float REDUCED_MOTION_SHARE = 0.2f;

    float shakeTime = 1.0f;         // seconds that ShakeIt shakes
    float shakeMagnitude = 0.05f;   // largest step along x and along y
    Ref<Camera> mainCamera;         // the shaken camera; the main camera if empty at Start
    Vec3 cameraInitialPosition{0.0f, 0.0f, 0.0f};  // restored when the shake stops

    void Start() override;

    // Shakes for shakeTime seconds with steps up to magnitude (the level
    // controller calls it with 0.05 on a final death).
    void ShakeIt(float magnitude);
    // Shakes for half a second at the current shakeMagnitude.
    void HalfSecondShake();
    // Starts shaking with no end scheduled.
    void StartShaking();
    // Ends the shake 0.1 s from now.
    void StopShaking();

    // One jitter step (timed invocation).
    void StartCameraShaking();
    // Cancels every pending step and restores cameraInitialPosition (timed invocation).
    void StopCameraShaking();

private:
    // Captures the position and adds one more repetition of the jitter step.
    bool BeginShake();
};

}  // namespace droplet
