/*
 * Spins the hole and turns the player's entry into a death. Start may deactivate the object before
 * play, and the trigger handler looks up the motor and the run controller at each entry, skipping
 * whichever is absent.
 */
#include "track/HoleScript.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "track/SpawnOverlap.h"

namespace droplet {

namespace {
constexpr int PLAYER_LAYER = 8;
constexpr int GROUND_LAYER = 11;
}  // namespace

void HoleScript::Start() {
    if (SpawnOverlap::Report(world(), transform().position()) > 0) gameObject().SetActive(false);
}

void HoleScript::Update() { transform().Rotate(Vec3(0.0f, 0.0f, 1.0f), speed); }

void HoleScript::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    if (PlayerMotor* motor = PlayerMotor::Instance.Get()) motor->PlayerShrinks();
    if (GameObject* effect = electricParticles.Get()) effect->SetActive(true);
    if (GameManager* gm = GameManager::Instance.Get()) {
        // Set before OnDeath, so the cause is already recorded while the death is handled.
        gm->lossByHole = true;
        gm->OnDeath();
    }
}

void HoleScript::PLayerFallInGround() {
    Log::Write("falling");
    // The setting applies to whole layers, so it outlasts this hole.
    Physics::IgnoreLayerCollision(PLAYER_LAYER, GROUND_LAYER, true);
}

void HoleScript::Bind(Reflect<HoleScript>& type) {
    DROPLET_FIELD(speed);
    DROPLET_FIELD(electricParticles);
    DROPLET_OP(PLayerFallInGround);
}

}  // namespace droplet
