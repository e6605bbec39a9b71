#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// Keeps its object on the track's centre line at ground height, level with
// the player (tagged "Player") along the running direction.
class FollowPlayer : public Component {
public:
    Ref<GameObject> playerTransform;  // found at Start

    void Start() override;
    void Update() override;
};

}  // namespace droplet
