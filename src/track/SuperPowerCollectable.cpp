/*
 * Turns one trigger entry into a timed power. OnTriggerEnter does the whole pickup in one call,
 * and the coroutine it starts then only counts time and destroys the object.
 */
#include "track/SuperPowerCollectable.h"

#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"
#include "track/SpawnOverlap.h"

namespace droplet {

void SuperPowerCollectable::Start() { SpawnOverlap::Report(world(), transform().position()); }

void SuperPowerCollectable::OnTriggerEnter(Collider& other) {
    GameObject& player = other.gameObject();
    if (!player.CompareTag("Player") || menabled) return;
    // The pickup now stays with the player, so later entries are likely; this flag keeps them from
    // starting a second power or clock.
    menabled = true;
    if (MeshRenderer* mesh = meshRenderer.Get()) mesh->SetEnabled(false);
    GameManager* gm = GameManager::Instance.Get();
    transform().SetParent(&player.transform(), true);
    transform().SetLocalPosition(gm && gm->lossByHole ? MARKER_OFFSET_AFTER_HOLE : MARKER_OFFSET);
    if (gm) gm->ActivateSuperPower(timeToEnd);
    StartCoroutine(DestroyAfter(timeToEnd));
}

Routine SuperPowerCollectable::DestroyAfter(float duration) {
    float elapsed = 0.0f;
    while (elapsed < duration) {
        // A paused frame adds nothing but still waits. A duration of 0 skips the loop and removes
        // the pickup without waiting.
        if (!GameManager::PauseGameBool) elapsed += world().time.deltaTime();
        co_await NextFrame{};
    }
    world().Destroy(&gameObject());
}

void SuperPowerCollectable::Bind(Reflect<SuperPowerCollectable>& type) {
    DROPLET_FIELD(meshRenderer);
    DROPLET_FIELD(timeToEnd);
    DROPLET_STATE(menabled);
}

}  // namespace droplet
