/*
 * Start checks for a template and launches SpawnLoop, which waits, copies and schedules each
 * copy's removal until the template is gone.
 */
#include "sample/Spawner.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

void Spawner::Start() {
    if (!prefab) {
        Log::Write("Spawner on '" + name() + "' has no prefab");
        return;
    }
    StartCoroutine("SpawnLoop", SpawnLoop());
}

Routine Spawner::SpawnLoop() {
    while (true) {
        co_await WaitForSeconds{interval};
        // Looked up again after every wait, because the template may have gone meanwhile; the loop
        // then ends for good.
        GameObject* original = prefab.Get();
        if (!original) co_return;
        int lane = world().random.Range(0, 3);
        // With laneDistance 3, lanes 0, 1 and 2 give x offsets of -3, 0 and 3.
        Vec3 at = transform().position() + Vec3((lane - 1) * laneDistance, 0.0f, 0.0f);
        GameObject* copy = world().Instantiate(*original, at, Quat(1, 0, 0, 0));
        ++spawned;
        world().Destroy(copy, lifetime);
    }
}

void Spawner::Bind(Reflect<Spawner>& type) {
    DROPLET_FIELD(prefab);
    DROPLET_FIELD(interval);
    DROPLET_FIELD(lifetime);
    DROPLET_FIELD(laneDistance);
}

}  // namespace droplet
