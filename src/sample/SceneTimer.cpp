/*
 * Start schedules LoadNext by name, and LoadNext logs the target index and loads that scene.
 */
#include "sample/SceneTimer.h"

#include "platform/core/Log.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"

namespace droplet {

// delay is read once, here; changing it later does not move a call already scheduled.
void SceneTimer::Start() { Invoke("LoadNext", delay); }

void SceneTimer::LoadNext() {
    Log::Write("Loading scene " + std::to_string(nextScene));
    if (background)
        world().scenes.LoadSceneAsync(nextScene);
    else
        world().scenes.LoadScene(nextScene);
}

void SceneTimer::Bind(Reflect<SceneTimer>& type) {
    DROPLET_FIELD(delay);
    DROPLET_FIELD(nextScene);
    DROPLET_FIELD(background);
    DROPLET_OP(LoadNext);
}

}  // namespace droplet
