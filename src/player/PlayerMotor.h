#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace droplet {

class Animator;
class CharacterController;
class ParticleSystem;

// The runner on the player's object (tagged "Player", layer 8, with a
// CharacterController and an Animator beside it). While running it moves
// the player forward at a speed that ramps up over game time, eases it into
// one of three lanes (x = -3, 0, +3), jumps on an up swipe, slams down on a
// down swipe in the air and applies its own gravity. Obstacles and fire
// touched during its moves are reported to the level's GameManager, or
// smashed while its super power runs; a fire ball touched without it is put
// out (deactivated) unless the hit ended the run.
// The level controller, pause and revive switch it on and off.
class PlayerMotor : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<PlayerMotor>& type);

    // The live motor; a second one destroys its own object when created.
    static inline Ref<PlayerMotor> Instance;

    static constexpr float LANE_DISTANCE = 3.0f;  // between lane centres along x
    static constexpr float TURN_SPEED = 0.05f;    // body turn interpolation per step
    // The longest step of the motor's motion: a longer frame is split into
    // equal steps, so the run is the same at any frame rate.
    static constexpr float STEP_SECONDS = 1.0f / 60.0f;

    // Particles & Effects.
    Ref<Animator> anim;                // replaced at Start by the object's own Animator
    Ref<GameObject> destroyParticles;  // burst spawned where an obstacle kills the player
    Ref<ParticleSystem> jumpParticles;     // played at each jump
    Ref<ParticleSystem> fireBallParticles;  // moved to the contact and played on a fire hit

    bool isRunning = false;              // the motor moves the player only while set
    Ref<CharacterController> contrller;  // the object's own, taken at Start
    float jumpForce = 7.5f;              // units/s up for a jump; a slam gives its negative
    float gravity = 12.0f;               // units/s^2 while airborne
    float verticalVelocity = 0.0f;       // units/s

    // Speed Settings.
    float originalSpeed = 4.0f;        // forward units/s when the run starts
    float maxSpeed = 8.0f;             // no further ramp step once speed has reached it
    float speedIncreaseTime = 2.0f;    // seconds of game time between ramp steps
    float speedIncreaseAmount = 0.2f;  // units/s per ramp step
    float speed = 0.0f;                // current forward units/s; originalSpeed from Start
    float speedIncreaseLastTick = 0.0f;  // game time (since the world began) of the last step

    // Super Power Settings.
    Ref<GameObject> fractalPrefap;        // shattered obstacle, spawned when one is smashed
    Ref<GameObject> sphereFractalPrefap;  // shattered fireball, spawned when one is smashed

    int desiredLane = 1;  // target lane: 0 left, 1 middle, 2 right

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;

    // Switches the motor on (first frame of the run, resume, revive).
    void startGame();
    // Switches the motor off: the player hangs where it is (win, pause, revive offer).
    void StopGame();
    // Death animation ("Death") and stop.
    void PlayerDie();
    // Into a hole: animation "shrink", one move 1 unit down, stop.
    void PlayerShrinks();
    // Back out of a hole on a revive: animation "noshrink", one move 1 unit up, run.
    void PlayerReverseShrink();

    // A lane change: plays "slide", then steps desiredLane one lane
    // right or left, kept within 0..2.
    void moveLnae(bool goingRight);
    // Ground within 0.1 below the controller's box (ray from 0.2 above its bottom, 0.3 long).
    bool IsGrounded() const;
    // A fatal obstacle hit: PlayerDie, then the controller's OnDeath.
    void Crash();

private:
    // One step of dt seconds ending at game time now: speed ramp, lane
    // easing, vertical speed, the controller's move and the body's turn.
    void Advance(float dt, float now, bool swipeUp, bool swipeDown);
    void PlaySound(const char* name) const;
    void Lift(const Vec3& motion);
    void Smash(GameObject& touched, const Ref<GameObject>& fracture, const Vec3& point, const Vec3& lift);
};

}  // namespace droplet
