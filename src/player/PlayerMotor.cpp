#include "player/PlayerMotor.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "player/MobileInput.h"
#include "run/GameManager.h"
#include "services/AudioManager.h"

namespace droplet {

namespace {
// Ground up to 0.1 below the controller's box counts: the ray starts 0.2
// above the bottom and reaches 0.3 down.
constexpr float GROUND_RAY_LIFT = 0.2f;
constexpr float GROUND_RAY_LENGTH = 0.3f;
// Vertical speed held while grounded, so the controller keeps touching the ground.
constexpr float GROUNDED_VERTICAL_SPEED = -0.1f;
// Extra pull of the world's gravity while falling, as a multiple per step.
constexpr float FALL_BOOST = 20.0f;
constexpr float SAME_VECTOR_SQUARED = 1e-10f;
// Frames up to 1 % longer than a step still run as one step (a frame time
// of 0.0166667 is one step, 0.0333333 two).
constexpr float STEP_SLACK = 0.01f;
}  // namespace

void PlayerMotor::Awake() {
    PlayerMotor* live = Instance.Get();
    if (live && live != this) {
        world().Destroy(&gameObject());
        return;
    }
    Instance = this;
}

void PlayerMotor::Start() {
    anim = gameObject().GetComponent<Animator>();
    speed = originalSpeed;
    contrller = gameObject().GetComponent<CharacterController>();
    if (!contrller)
        Log::Write("PlayerMotor on '" + gameObject().name + "': no CharacterController; the player cannot move");
}

void PlayerMotor::startGame() { isRunning = true; }

void PlayerMotor::StopGame() { isRunning = false; }

void PlayerMotor::PlayerDie() {
    if (anim) anim->SetTrigger("Death");
    isRunning = false;
}

void PlayerMotor::PlayerShrinks() {
    if (anim) anim->SetTrigger("shrink");
    Lift(Vec3(0.0f, -1.0f, 0.0f));
    isRunning = false;
}

void PlayerMotor::PlayerReverseShrink() {
    if (anim) anim->SetTrigger("noshrink");
    Lift(Vec3(0.0f, 1.0f, 0.0f));
    isRunning = true;
}

void PlayerMotor::Update() {
    if (!isRunning || !contrller) return;

    // No swipe reader in the scene reads as no swipes.
    MobileInput* in = MobileInput::Instance.Get();
    const bool swipeUp = in && in->SwipeUp();
    const bool swipeDown = in && in->SwipeDown();
    if (in && in->SwipeLeft()) moveLnae(false);
    if (in && in->SwipeRight()) moveLnae(true);

    // A frame longer than STEP_SECONDS runs as that many equal steps, so the
    // lane easing, the jump arc, the fall boost and the turn come out as at
    // 60 frames per second. A swipe acts in the first step.
    const float dt = world().time.deltaTime();
    const int steps = std::max(1, static_cast<int>(std::ceil(dt / STEP_SECONDS - STEP_SLACK)));
    const float step = dt / static_cast<float>(steps);
    for (int i = 0; i < steps && isRunning && contrller; ++i) {
        const float now = world().time.time() - step * static_cast<float>(steps - 1 - i);
        Advance(step, now, i == 0 && swipeUp, i == 0 && swipeDown);
    }
}

void PlayerMotor::Advance(float dt, float now, bool swipeUp, bool swipeDown) {
    if (speed < maxSpeed && now - speedIncreaseLastTick >= speedIncreaseTime) {
        speedIncreaseLastTick = now;
        speed += speedIncreaseAmount;
    }

    float targetX = 0.0f;
    if (desiredLane == 0)
        targetX = -LANE_DISTANCE;
    else if (desiredLane == 2)
        targetX = LANE_DISTANCE;
    const float moveX = (targetX - transform().position().x) * speed;

    if (IsGrounded()) {
        verticalVelocity = GROUNDED_VERTICAL_SPEED;
        if (swipeUp) {
            verticalVelocity = jumpForce;
            if (jumpParticles) jumpParticles->Play();
            PlaySound("jump");
        }
    } else {
        verticalVelocity -= gravity * dt;
        if (swipeDown) {
            verticalVelocity = -jumpForce;
            PlaySound("impact");
        }
    }

    Vec3 move(moveX, verticalVelocity, speed);
    if (contrller->velocity().y < 0.0f && !swipeUp) move.y += Physics::gravity(world()).y * dt * FALL_BOOST;

    contrller->Move(move * dt, dt);
    // A contact may have ended the player's object.
    if (!contrller) return;

    const Vec3 v = contrller->velocity();
    if (glm::dot(v, v) >= SAME_VECTOR_SQUARED) {
        const Vec3 forward = transform().forward();
        transform().SetForward(forward + (Vec3(v.x, 0.0f, v.z) - forward) * TURN_SPEED);
    }
}

void PlayerMotor::moveLnae(bool goingRight) {
    PlaySound("slide");
    desiredLane += goingRight ? 1 : -1;
    if (desiredLane < 0) desiredLane = 0;
    if (desiredLane > 2) desiredLane = 2;
}

bool PlayerMotor::IsGrounded() const {
    if (!contrller) return false;
    const Aabb box = contrller->bounds();
    const Vec3 centre = box.Centre();
    const Vec3 origin(centre.x, centre.y - box.HalfExtents().y + GROUND_RAY_LIFT, centre.z);
    return Physics::Raycast(world(), origin, Vec3(0.0f, -1.0f, 0.0f), GROUND_RAY_LENGTH).has_value();
}

void PlayerMotor::Crash() {
    PlayerDie();
    if (GameManager* gm = GameManager::Instance.Get()) gm->OnDeath();
}

void PlayerMotor::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (!hit.gameObject) return;
    GameObject& touched = *hit.gameObject;
    const bool obstacle = touched.CompareTag("obstacle");
    const bool fire = touched.CompareTag("Fire");
    if (!obstacle && !fire) return;

    GameManager* gm = GameManager::Instance.Get();
    const bool superPower = gm && gm->hasSuperPower;
    if (obstacle) {
        if (superPower) {
            Smash(touched, fractalPrefap, hit.point, Vec3(0.0f, 1.0f, 0.0f));
        } else {
            if (GameObject* burst = destroyParticles.Get()) world().Instantiate(*burst, hit.point, Quat(1, 0, 0, 0));
            Crash();
        }
        return;
    }
    if (superPower) {
        Smash(touched, sphereFractalPrefap, hit.point, Vec3(0.0f, 0.5f, 0.0f));
        return;
    }
    ParticleSystem* sparks = fireBallParticles.Get();
    if (sparks) sparks->transform().SetPosition(hit.point);
    if (gm) gm->FireBallHit();
    if (ParticleSystem* again = fireBallParticles.Get()) again->Play();
    PlaySound("fire");
    // The droplet puts the fire out, so a fire ball standing in the lane
    // cannot hold the player in front of it. One that ended the run stays.
    if (isRunning) touched.SetActive(false);
}

void PlayerMotor::Smash(GameObject& touched, const Ref<GameObject>& fracture, const Vec3& point, const Vec3& lift) {
    Lift(lift);
    if (GameObject* pieces = fracture.Get()) world().Instantiate(*pieces, point, Quat(1, 0, 0, 0));
    touched.SetActive(false);
    PlaySound("fire");
}

void PlayerMotor::Lift(const Vec3& motion) {
    if (contrller && contrller->isActiveAndEnabled()) contrller->Move(motion);
}

void PlayerMotor::PlaySound(const char* name) const {
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play(name);
}

void PlayerMotor::Bind(Reflect<PlayerMotor>& type) {
    DROPLET_STATIC(Instance);
    DROPLET_FIELD(anim);
    DROPLET_FIELD(destroyParticles);
    DROPLET_FIELD(jumpParticles);
    DROPLET_FIELD(fireBallParticles);
    DROPLET_FIELD(originalSpeed);
    DROPLET_FIELD(maxSpeed);
    DROPLET_FIELD(speedIncreaseTime);
    DROPLET_FIELD(speedIncreaseAmount);
    DROPLET_FIELD(fractalPrefap);
    DROPLET_FIELD(sphereFractalPrefap);
    DROPLET_STATE(isRunning);
    DROPLET_STATE(jumpForce);
    DROPLET_STATE(gravity);
    DROPLET_STATE(verticalVelocity);
    DROPLET_STATE(speed);
    DROPLET_STATE(speedIncreaseLastTick);
    DROPLET_STATE(desiredLane);
    DROPLET_OP(startGame);
    DROPLET_OP(StopGame);
    DROPLET_OP(PlayerDie);
    DROPLET_OP(PlayerShrinks);
    DROPLET_OP(PlayerReverseShrink);
    DROPLET_OP(moveLnae);
    DROPLET_OP(Crash);
}

}  // namespace droplet
