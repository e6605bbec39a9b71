/*
 * Start finds the player once, and Update turns the dome and then moves it to the player's z.
 */
#include "scenery/HalfSphereSkyboxRotator.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void HalfSphereSkyboxRotator::Start() {
    playerTransform = world().FindWithTag("Player");
    if (!playerTransform)
        Log::Write("HalfSphereSkyboxRotator on '" + gameObject().PathName() +
                   "': no object tagged \"Player\" in the scene; the dome stays where it is");
}

void HalfSphereSkyboxRotator::Update() {
    // Comes before the player check, so the dome spins even when there is nobody to follow.
    transform().Rotate(Vec3(0, 1, 0), rotationSpeed * world().time.deltaTime());
    // The search is not repeated, so a player object created after Start is not picked up.
    const GameObject* player = playerTransform.Get();
    if (!player) return;
    const Vec3 own = transform().position();
    transform().SetPosition(Vec3(own.x, own.y, player->transform().position().z));
}

void HalfSphereSkyboxRotator::Bind(Reflect<HalfSphereSkyboxRotator>& type) { DROPLET_FIELD(rotationSpeed); }

}  // namespace droplet
