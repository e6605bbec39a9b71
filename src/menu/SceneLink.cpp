/*
 * Turns a scene file name into its position in the build list and starts loading it; a button and
 * the Escape key both go through Open.
 */
#include "menu/SceneLink.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Reflect.h"
#include "platform/scene/World.h"
#include "services/AudioManager.h"

namespace droplet {

void SceneLink::Update() {
    if (backKey && Input::GetKeyDown(KeyCode::Escape)) Open();
}

void SceneLink::Open() {
    const std::vector<std::string>& build = world().scenes.buildList();
    const auto found = std::find(build.begin(), build.end(), scene);
    if (found == build.end()) {
        Log::Write("SceneLink on '" + gameObject().name + "': '" + scene + "' is not in the build list; nothing opens");
        return;
    }
    if (AudioManager* audio = AudioManager::instance.Get()) audio->Play("button");
    // The distance from the start of the list is the build index: a name found third loads scene
    // 2.
    world().scenes.LoadSceneAsync(static_cast<int>(found - build.begin()));
}

void SceneLink::Bind(Reflect<SceneLink>& type) {
    DROPLET_FIELD(scene);
    DROPLET_FIELD(backKey);
    DROPLET_OP(Open);
}

}  // namespace droplet
