/*
 * Turns a touched pickup into a shield marker that rides on the player. The trigger starts the
 * shield in GameManager and a coroutine that destroys this object after the same timeToEnd.
 */
#include "track/ShieldScript.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"
#include "track/SpawnOverlap.h"

namespace droplet {

void ShieldScript::Start() { SpawnOverlap::Report(world(), transform().position()); }

void ShieldScript::OnTriggerEnter(Collider& other) {
    GameObject& player = other.gameObject();
    if (!player.CompareTag("Player")) return;
    // Just the mesh goes; the object itself must live on to follow the player and run
    // DestroyAfter.
    if (MeshRenderer* mesh = meshRenderer.Get()) mesh->SetEnabled(false);
    transform().SetParent(&player.transform(), true);
    transform().SetLocalPosition(MARKER_OFFSET);
    if (GameManager* gm = GameManager::Instance.Get()) gm->ActivatePlayerShield(timeToEnd);
    StartCoroutine(DestroyAfter(timeToEnd));
}

Routine ShieldScript::DestroyAfter(float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // Paused frames add nothing: 10 seconds with a 3 second pause end after 13.
        if (!GameManager::PauseGameBool) elapsed += world().time.deltaTime();
        co_await NextFrame{};
    }
    world().Destroy(&gameObject());
}

void ShieldScript::Bind(Reflect<ShieldScript>& type) {
    DROPLET_FIELD(meshRenderer);
    DROPLET_FIELD(timeToEnd);
}

}  // namespace droplet
