/*
 * Looks the player up once at Start, then copies only its z each frame, holding x and y at 0;
 * without a player the object stays put.
 */
#include "player/FollowPlayer.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void FollowPlayer::Start() { playerTransform = world().FindWithTag("Player"); }

void FollowPlayer::Update() {
    if (GameObject* player = playerTransform.Get())
        transform().SetPosition(Vec3(0.0f, 0.0f, player->transform().position().z));
}

void FollowPlayer::Bind(Reflect<FollowPlayer>& type) {
    DROPLET_STATE(playerTransform);
}

}  // namespace droplet
