#pragma once
#include "platform/scene/Component.h"

namespace droplet {

// Keeps its object on the track's centre line at ground height, level with
// the player (tagged "Player") along the running direction.
class FollowPlayer : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<FollowPlayer>& type);

    Ref<GameObject> playerTransform;  // found at Start

    void Start() override;
    void Update() override;
};

}  // namespace droplet
