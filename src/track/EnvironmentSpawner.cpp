/*
 * Keeps a row of scenery ahead of the player by moving its rearmost children to the front. Child
 * order stands for order along z, so the children must start out sorted from rear to front.
 */
#include "track/EnvironmentSpawner.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void EnvironmentSpawner::Start() { playerTransform = world().FindWithTag("Player"); }

void EnvironmentSpawner::Update() {
    if (!IsScrolling) return;
    GameObject* player = playerTransform.Get();
    if (!player) {
        if (!reportedNoPlayer) {
            reportedNoPlayer = true;
            Log::Write("EnvironmentSpawner on '" + gameObject().name +
                       "': no object tagged Player; the scenery is not recycled");
        }
        return;
    }
    Transform* rearmost = transform().GetChild(0);
    if (!rearmost) return;
    // With the player at z 100, a piece at 79.9 is recycled and one at exactly 80 stays.
    if (!(rearmost->position().z < player->transform().position().z - DISTANCE_TO_RESPAWN)) return;
    MoveRearmostToFront();
    // The first call made its piece the last child, so child 0 is now the next piece.
    MoveRearmostToFront();
}

void EnvironmentSpawner::MoveRearmostToFront() {
    Transform* piece = transform().GetChild(0);
    if (!piece) return;
    Vec3 p = piece->localPosition();
    p.z += totalLength;
    piece->SetLocalPosition(p);
    piece->SetAsLastSibling();
}

void EnvironmentSpawner::Bind(Reflect<EnvironmentSpawner>& type) {
    DROPLET_FIELD(totalLength);
    DROPLET_STATE(IsScrolling);
}

}  // namespace droplet
