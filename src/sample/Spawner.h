#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace droplet {

// Copies a template every interval seconds into a random lane ahead of its
// object; each copy removes itself after lifetime seconds.
class Spawner : public Component {
public:
    // What scene files and the driver see of it (see Reflect.h).
    static void Bind(Reflect<Spawner>& type);

    Ref<GameObject> prefab;
    float interval = 0.5f;
    float lifetime = 3.0f;
    float laneDistance = 3.0f;
    int spawned = 0;

    void Start() override;

private:
    Routine SpawnLoop();
};

}  // namespace droplet
