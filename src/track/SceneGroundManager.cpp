/*
 * Keeps a row of ground chunks under the player by moving the rearmost one to the front. Update
 * compares child 0 with the player and calls ReuseChunck, which shifts that chunk and reorders the
 * children; the child order is the only record of which chunk is rearmost.
 */
#include "track/SceneGroundManager.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void SceneGroundManager::Start() {
    playerTransform = world().FindWithTag("Player");
    yPadding = firstLevesl ? Vec3(-0.4f, 0.6f, 0.0f) : Vec3(0.0f, 0.6f, 0.0f);
    if (!groundChuncksContainer) groundChuncksContainer = &gameObject();
}

void SceneGroundManager::Update() {
    if (!isScrolling) return;
    transform().SetPosition(yPadding);

    GameObject* player = playerTransform.Get();
    GameObject* container = groundChuncksContainer.Get();
    if (!player || !container) {
        if (!reportedNoPlayer) {
            reportedNoPlayer = true;
            Log::Write("SceneGroundManager on '" + gameObject().name + "': " +
                       (player ? "its chunk container is gone" : "no object tagged Player") +
                       "; the ground is not recycled");
        }
        return;
    }
    Transform* rearmost = container->transform().GetChild(0);
    if (!rearmost) return;
    // With the player at z 250 and distanceToChange 100, a chunk at 149 moves and one at exactly
    // 150 stays.
    if (rearmost->position().z < player->transform().position().z - distanceToChange) ReuseChunck();
}

void SceneGroundManager::ReuseChunck() {
    GameObject* container = groundChuncksContainer.Get();
    if (!container) container = &gameObject();
    Transform* chunk = container->transform().GetChild(0);
    if (!chunk) return;
    Vec3 p = chunk->localPosition();
    p.z += totalLength;
    chunk->SetLocalPosition(p);
    // Puts the next chunk at child 0; otherwise Update would keep testing the one just moved ahead
    // of the player.
    chunk->SetAsLastSibling();
}

void SceneGroundManager::Bind(Reflect<SceneGroundManager>& type) {
    DROPLET_FIELD(distanceToChange);
    DROPLET_FIELD(totalLength);
    DROPLET_STATE(isScrolling);
    DROPLET_FIELD(groundChuncksContainer);
    DROPLET_FIELD(firstLevesl);
    DROPLET_OP(ReuseChunck);
}

}  // namespace droplet
