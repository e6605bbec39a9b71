/*
 * Plays a ball's collection from trigger entry to delayed removal. The effect, the coin and the
 * animation are independent: a missing one is passed over or logged, and the ball is still
 * removed.
 */
#include "track/WaterBallCollision.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"

namespace droplet {

// May stay empty; both places that set a trigger check for that.
void WaterBallCollision::Awake() { anim = gameObject().GetComponent<Animator>(); }

void WaterBallCollision::OnEnable() {
    if (Animator* a = anim.Get()) a->SetTrigger("Spawn");
}

void WaterBallCollision::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;

    if (GameObject* effect = hitParticles.Get())
        world().Instantiate(*effect, transform().position(), Quat(1, 0, 0, 0));
    else
        Log::Write("WaterBallCollision on '" + gameObject().name + "': no hitParticles; collected without an effect");

    if (GameManager* gm = GameManager::Instance.Get())
        gm->GetCoin();
    else
        Log::Write("WaterBallCollision on '" + gameObject().name + "': no GameManager; the ball is not counted");

    if (Animator* a = anim.Get()) a->SetTrigger("Triggered");
    // The delay keeps the object in the world after "Triggered" is set, which leaves the animation
    // time to play.
    world().Destroy(&gameObject(), REMOVE_DELAY);
}

void WaterBallCollision::Bind(Reflect<WaterBallCollision>& type) {
    DROPLET_FIELD(hitParticles);
}

}  // namespace droplet
