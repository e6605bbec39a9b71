#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace droplet {

// Spins a sky dome about its own up axis and carries it along the track
// with the player (tag "Player"): each frame it turns by rotationSpeed x
// frame time degrees, then takes the player's z and keeps its own x and y.
// Without a player in the scene it logs one line at its start and only
// spins.
class HalfSphereSkyboxRotator : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<HalfSphereSkyboxRotator>& type);

    float rotationSpeed = -1.0f;  // degrees per second

    void Start() override;
    void Update() override;

private:
    Ref<GameObject> playerTransform;  // the player's object, whose transform is followed
};

}  // namespace droplet
