/*
 * Keeps one counter object alive between scenes and compares the active build index each frame.
 */
#include "sample/SessionCounter.h"

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace droplet {

void SessionCounter::Awake() {
    if (instance && instance.Get() != this) {
        world().Destroy(&gameObject());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&gameObject());
}

void SessionCounter::Update() {
    int scene = world().scenes.activeBuildIndex();
    // Only a change of index counts: scenes 0, 1, 0 give 3, since lastScene starts at -1.
    if (scene == lastScene) return;
    lastScene = scene;
    ++scenesSeen;
    Log::Write("Scene " + std::to_string(scene) + " running (" + std::to_string(scenesSeen) + " seen)");
}

}  // namespace droplet
