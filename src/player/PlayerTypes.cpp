/*
 * Fills the reflection table with one chain per component, pairing each outside name with a member
 * pointer. The strings are typed by hand: renaming a member in C++ leaves its outside name
 * unchanged, and the compiler checks the pointer but not the spelling of the string. PlayerMotor
 * and MobileInput also list their static Instance.
 */
#include "player/PlayerTypes.h"

#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Reflect.h"
#include "player/CameraControl.h"
#include "player/CameraMotor.h"
#include "player/CameraShake.h"
#include "player/FollowPlayer.h"
#include "player/MobileInput.h"
#include "player/PlayerMotor.h"

namespace droplet {

// The static flag lets the first call register and makes later ones return at once. It is set
// before the work starts, and being a plain bool it expects first calls not to overlap on two
// threads.
void RegisterPlayerTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    // Designer fields first; the internal ones follow so the scene driver and
    // tests can read them.
    Reflect<PlayerMotor>("PlayerMotor")
        .Field("anim", &PlayerMotor::anim)
        .Field("destroyParticles", &PlayerMotor::destroyParticles)
        .Field("jumpParticles", &PlayerMotor::jumpParticles)
        .Field("fireBallParticles", &PlayerMotor::fireBallParticles)
        .Field("originalSpeed", &PlayerMotor::originalSpeed)
        .Field("maxSpeed", &PlayerMotor::maxSpeed)
        .Field("speedIncreaseTime", &PlayerMotor::speedIncreaseTime)
        .Field("speedIncreaseAmount", &PlayerMotor::speedIncreaseAmount)
        .Field("fractalPrefap", &PlayerMotor::fractalPrefap)
        .Field("sphereFractalPrefap", &PlayerMotor::sphereFractalPrefap)
        .Field("isRunning", &PlayerMotor::isRunning)
        .Field("jumpForce", &PlayerMotor::jumpForce)
        .Field("gravity", &PlayerMotor::gravity)
        .Field("verticalVelocity", &PlayerMotor::verticalVelocity)
        .Field("speed", &PlayerMotor::speed)
        .Field("speedIncreaseLastTick", &PlayerMotor::speedIncreaseLastTick)
        .Field("desiredLane", &PlayerMotor::desiredLane)
        .Static("Instance", &PlayerMotor::Instance)
        .Op("startGame", &PlayerMotor::startGame)
        .Op("StopGame", &PlayerMotor::StopGame)
        .Op("PlayerDie", &PlayerMotor::PlayerDie)
        .Op("PlayerShrinks", &PlayerMotor::PlayerShrinks)
        .Op("PlayerReverseShrink", &PlayerMotor::PlayerReverseShrink)
        .Op("moveLnae", &PlayerMotor::moveLnae)
        .Op("Crash", &PlayerMotor::Crash);

    // Update rewrites the tap and swipe flags and swipeDelta every frame, so a value written to
    // them through the table lasts no longer than the component's next Update. DEADZONE is a
    // compile-time constant and is not listed.
    Reflect<MobileInput>("MobileInput")
        .Field("isDragging", &MobileInput::isDragging)
        .Field("tap", &MobileInput::tap)
        .Field("swipeLeft", &MobileInput::swipeLeft)
        .Field("swipeRight", &MobileInput::swipeRight)
        .Field("swipeUp", &MobileInput::swipeUp)
        .Field("swipeDown", &MobileInput::swipeDown)
        .Field("swipeDelta", &MobileInput::swipeDelta)
        .Field("startTouch", &MobileInput::startTouch)
        .Static("Instance", &MobileInput::Instance);

    // Data only: this entry offers no operation to call by name.
    Reflect<CameraMotor>("CameraMotor")
        .Field("lookAt", &CameraMotor::lookAt)
        .Field("offset", &CameraMotor::offset)
        .Field("smoothFactoor", &CameraMotor::smoothFactoor)
        .Field("moveVector", &CameraMotor::moveVector);

    // StartShaking and StartCameraShaking, like the two Stop methods, are separate methods with
    // similar names. Keep each string beside its own pointer, since a swapped pair would still
    // compile.
    Reflect<CameraShake>("CameraShake")
        .Field("shakeTime", &CameraShake::shakeTime)
        .Field("shakeMagnitude", &CameraShake::shakeMagnitude)
        .Field("mainCamera", &CameraShake::mainCamera)
        .Field("cameraInitialPosition", &CameraShake::cameraInitialPosition)
        .Op("ShakeIt", &CameraShake::ShakeIt)
        .Op("HalfSecondShake", &CameraShake::HalfSecondShake)
        .Op("StartShaking", &CameraShake::StartShaking)
        .Op("StopShaking", &CameraShake::StopShaking)
        .Op("StartCameraShaking", &CameraShake::StartCameraShaking)
        .Op("StopCameraShaking", &CameraShake::StopCameraShaking);

    // Start assigns this reference from the tag lookup, so a value set before Start is replaced.
    Reflect<FollowPlayer>("FollowPlayer").Field("playerTransform", &FollowPlayer::playerTransform);

    // Fields only, as with CameraMotor.
    Reflect<CameraControl>("CameraControl")
        .Field("lookAt", &CameraControl::lookAt)
        .Field("camTransform", &CameraControl::camTransform)
        .Field("distance", &CameraControl::distance)
        .Field("currentX", &CameraControl::currentX)
        .Field("currentY", &CameraControl::currentY);
}

}  // namespace droplet
