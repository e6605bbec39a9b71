/*
 * Turns build indices and scene paths into loaded scenes and switches the world over to them.
 * LoadScene and LoadSceneAsync only record a wish; Tick carries it out, first discarding given-up
 * scenes, then serving a direct request ahead of the background load. Loads go through Build,
 * which returns a scene that is built but not yet active, or null after discarding a failed one,
 * so the running scene gives way only once its successor is ready. LoadBuildList has to come
 * first, as it sets the asset folder and the list that the indices point into.
 */
#include "platform/scene/SceneManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Files.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/World.h"

namespace droplet {

bool SceneManager::ParseBuildList(const std::string& text, std::vector<std::string>& scenes,
                                  std::vector<std::string>& errors) {
    nlohmann::json j;
    std::string error;
    if (!JsonText::Parse(text, j, error)) {
        errors.push_back("build.json: " + error);
        return false;
    }
    // The order of the tests matters: looking up a key in a JSON value that is an array or a
    // number would throw.
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        errors.push_back("build.json: /: expected {\"scenes\": [\"scenes/menu.json\", ...]}");
        return false;
    }
    // Filled apart from the output, so a bad entry halfway through leaves the caller's list as it
    // was.
    std::vector<std::string> parsed;
    const auto& list = j["scenes"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = "build.json: /scenes/" + std::to_string(i) + ": ";
        if (!list[i].is_string()) {
            errors.push_back(at + "expected a scene file path");
            return false;
        }
        if (!Files::CheckAssetPath(list[i].get<std::string>(), error)) {
            errors.push_back(at + "'" + JsonText::Cut(list[i].get<std::string>()) + "' is not an asset path: " + error);
            return false;
        }
        parsed.push_back(list[i].get<std::string>());
    }
    if (parsed.empty()) {
        errors.push_back("build.json: /scenes: the build list is empty");
        return false;
    }
    scenes = std::move(parsed);
    return true;
}

bool SceneManager::LoadBuildList(const std::string& assetsDir) {
    // Set before the file is read, so it holds even if reading fails; LoadSceneFileNow can then
    // still load scenes by path.
    assets = assetsDir;
    std::string text, err;
    const std::string path = Files::Join(assetsDir, "build.json");
    if (!Files::ReadText(path, MAX_BUILD_LIST_BYTES, "SceneManager::MAX_BUILD_LIST_BYTES", text, err)) {
        Log::Write(path + ": cannot read the build list: " + err);
        return false;
    }
    std::vector<std::string> errors;
    if (!ParseBuildList(text, scenesInBuild, errors)) {
        for (auto& e : errors) Log::Write(Files::Join(assetsDir, e));
        return false;
    }
    return true;
}

int SceneManager::activeBuildIndex() const { return world.activeScene().buildIndex; }

// With three scenes, 0 to 2 pass and -1 or 3 is logged; with an empty list no index passes.
bool SceneManager::CheckIndex(int buildIndex) const {
    if (buildIndex >= 0 && buildIndex < sceneCountInBuildSettings()) return true;
    Log::Write("LoadScene: build index " + std::to_string(buildIndex) + " is out of range (the build has " +
               std::to_string(sceneCountInBuildSettings()) + " scenes)");
    return false;
}

void SceneManager::LoadScene(int buildIndex) {
    // The last valid call before Tick wins; an index out of range leaves an earlier request in
    // place.
    if (CheckIndex(buildIndex)) requested = buildIndex;
}

std::shared_ptr<const AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    auto state = std::make_shared<AsyncLoad>();
    if (!CheckIndex(buildIndex)) {
        // The caller gets a state that is already finished, not null, so it can poll the result
        // without a special case.
        state->isDone = state->failed = true;
        return state;
    }
    if (background) Abandon();
    background = std::make_unique<Background>();
    background->buildIndex = buildIndex;
    background->state = state;
    return state;
}

Scene* SceneManager::Build(const std::string& path, int buildIndex) {
    Scene& scene = world.CreateScene(path, buildIndex);
    scene.path = path;
    std::vector<std::string> errors;
    if (!SceneLoader::LoadFile(world, scene, assets, path, errors)) {
        for (auto& e : errors) Log::Write(e);
        Log::Write("LoadScene: scene " + (buildIndex >= 0 ? std::to_string(buildIndex) + " (" + path + ")" : path) +
                   " failed to load; the current scene goes on");
        world.DiscardScene(scene);
        return nullptr;
    }
    return &scene;
}

// Needs a background load to exist; callers test for it. Whoever holds the shared state still sees
// it end as failed after the load itself is gone.
void SceneManager::Abandon() {
    // Its half-built scene goes at the next load point: this may run inside
    // a frame, where discarding waits anyway.
    if (background->scene) abandoned.push_back(background->scene);
    background->state->isDone = background->state->failed = true;
    background.reset();
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    if (!CheckIndex(buildIndex)) return false;
    if (world.RefuseWhileLocked("loading a scene at once")) {
        // True here means the load is queued for Tick, not that it has succeeded; it may still
        // fail there.
        requested = buildIndex;
        return true;
    }
    Scene* scene = Build(scenesInBuild[buildIndex], buildIndex);
    if (!scene) return false;
    world.ActivateScene(*scene);
    return true;
}

bool SceneManager::LoadSceneFileNow(const std::string& path) {
    // Paths are compared as exact text, and a scene listed twice gets its first index.
    for (size_t i = 0; i < scenesInBuild.size(); ++i)
        if (scenesInBuild[i] == path) return LoadSceneNow(static_cast<int>(i));
    // A path outside the build list has no index to put into requested, so it cannot be queued and
    // fails instead.
    if (world.RefuseWhileLocked("loading a scene at once")) return false;
    Scene* scene = Build(path, -1);
    if (!scene) return false;
    world.ActivateScene(*scene);
    return true;
}

void SceneManager::Tick() {
    // A direct request beats the background load. Abandoning comes first so that a half-switched
    // scene joins the list discarded just below.
    if (requested >= 0 && background) Abandon();
    for (Scene* scene : abandoned) world.DiscardScene(*scene);
    abandoned.clear();
    if (requested >= 0) {
        int index = requested;
        // Cleared before loading, so that a LoadScene call made while the new scene wakes survives
        // until the next Tick, and a failed load is not tried again every frame.
        requested = -1;
        LoadSceneNow(index);
        return;
    }
    if (!background) return;
    // One step a frame: build the objects, then switch on the next frame.
    Background& bg = *background;
    if (bg.stage == 0) {
        bg.scene = Build(scenesInBuild[bg.buildIndex], bg.buildIndex);
        if (!bg.scene) {
            bg.state->isDone = bg.state->failed = true;
            background.reset();
            return;
        }
        bg.stage = 1;
        bg.state->progress = 0.9f;
        return;
    }
    // Both values are taken out and the background load is reset before activation: bg dies with
    // the reset, and a LoadSceneAsync call from a waking object would otherwise abandon the very
    // scene being activated.
    auto state = bg.state;
    Scene* scene = bg.scene;
    background.reset();
    world.ActivateScene(*scene);
    state->progress = 1.0f;
    state->isDone = true;
}

}  // namespace droplet
