#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace droplet {

class World;
class Scene;

// Progress of a background scene load.
struct AsyncLoad {
    float progress = 0.0f;  // 0..1
    bool isDone = false;
    bool failed = false;
};

// The build list (assets/build.json: {"scenes": ["scenes/a.json", ...]}) and
// scene loading by build index. Index 0 is the main menu; levels follow.
class SceneManager {
public:
    // Largest build list file, in bytes.
    static constexpr size_t MAX_BUILD_LIST_BYTES = 64 * 1024;

    explicit SceneManager(World& owner) : world(owner) {}

    // Reads assetsDir/build.json. Logs and returns false when it is missing
    // or malformed.
    bool LoadBuildList(const std::string& assetsDir);
    // Checks a build list text; errors name the file and the place.
    static bool ParseBuildList(const std::string& text, std::vector<std::string>& scenes,
                               std::vector<std::string>& errors);
    const std::string& assetsDir() const { return assets; }
    const std::vector<std::string>& buildList() const { return scenesInBuild; }

    int sceneCountInBuildSettings() const { return static_cast<int>(scenesInBuild.size()); }
    // Build index of the active scene, -1 for a scene made in code.
    int activeBuildIndex() const;

    // Replaces the active scene at the end of this frame. An index out of
    // range, or a scene that fails to load, leaves the current scene running
    // and logs why.
    void LoadScene(int buildIndex);
    // Builds the scene over the next frames and switches when done. A load
    // still under way is given up (done and failed).
    std::shared_ptr<const AsyncLoad> LoadSceneAsync(int buildIndex);
    // Loads and switches at once (start-up, tests). Returns false on failure.
    // Inside a frame or a dispatch (World::locked) it is refused: an
    // assertion, or under LockedChange::Defer the load of LoadScene (and
    // true).
    bool LoadSceneNow(int buildIndex);
    // Loads the scene file at path (relative to the asset folder) at once,
    // as LoadSceneNow: a file of the build list gets its build index, any
    // other (the samples, test scenes) -1. Returns false on failure.
    bool LoadSceneFileNow(const std::string& path);

    // The world's scene-load point, at the end of every frame.
    void Tick();

private:
    bool CheckIndex(int buildIndex) const;
    Scene* Build(const std::string& path, int buildIndex);
    // Gives up the background load; its scene is discarded at the next Tick.
    void Abandon();

    World& world;
    std::string assets;
    std::vector<std::string> scenesInBuild;
    int requested = -1;
    struct Background {
        int buildIndex = -1;
        int stage = 0;
        Scene* scene = nullptr;
        std::shared_ptr<AsyncLoad> state;
    };
    std::unique_ptr<Background> background;
    std::vector<Scene*> abandoned;
};

}  // namespace droplet
