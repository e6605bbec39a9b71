#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace droplet {

class World;
class Scene;
class GameObject;

// Builds scene objects from scene files (JSON). The objects are made in the
// given scene but not woken; World::ActivateScene wakes them.
//
// A scene file: {"objects": [object, ...]}. An object:
//   {"id": "player", "name": "Player", "tag": "Player", "layer": 8,
//    "active": true, "transform": {"position": [x,y,z], "rotation": [ex,ey,ez],
//    "scale": [x,y,z]}, "components": [{"type": "T", "id": "...",
//    "enabled": true, <field>: <value>, ...}], "children": [object, ...]}
// or a prefab instance: {"prefab": "prefabs/x.json", <object keys as
// overrides of its root>, "overrides": [{"path": "Child/Sub", <object keys>,
// "components": [{"type": "T", <field>: <value>}]}]}.
// A prefab file holds one object. Ids inside a prefab belong to each instance.
// A prefab named more than once is built from its file once per load: later
// instances copy the first as the file made it (objects, keys and components
// in the file's order, fields through reflection), and come out as the file
// would make them; where filling the first one's fields raised a problem or
// looked a component up by type, each instance reads them from the file.
//
// Every read is bounded: scene and prefab files are regular files of at most
// MAX_FILE_BYTES, prefab paths are asset paths (Files::CheckAssetPath), JSON
// nests at most JsonText::MAX_DEPTH deep, prefabs nest at most
// MAX_PREFAB_DEPTH deep and never include themselves, and a scene holds at
// most MAX_OBJECTS objects and components once its prefabs are expanded.
class SceneLoader {
public:
    // Largest scene or prefab file, in bytes.
    static constexpr size_t MAX_FILE_BYTES = size_t(4) << 20;
    // Deepest chain of prefab instances inside prefabs.
    static constexpr int MAX_PREFAB_DEPTH = 16;
    // Most game objects plus components one load may make, prefab instances
    // and templates included.
    static constexpr size_t MAX_OBJECTS = 50000;

    // Builds the objects of assetsDir/relativePath into scene. Every problem
    // is appended to errors as "file: /json/path: message"; on any problem
    // false is returned and the caller discards the scene.
    static bool LoadFile(World& world, Scene& scene, const std::string& assetsDir, const std::string& relativePath,
                         std::vector<std::string>& errors);
    // The same from text; fileLabel names the file in messages.
    static bool LoadText(World& world, Scene& scene, const std::string& assetsDir, const std::string& fileLabel,
                         std::string_view text, std::vector<std::string>& errors);
    // Builds the prefab assetsDir/prefabPath as a root object of the world's
    // persistent scene and wakes it at once (Awake and OnEnable now, Start
    // at the next frame): what lives for the whole run, made before the
    // first scene loads. Returns the object, or null with every problem in
    // errors and nothing of it left in the world. Not while the world is
    // locked (start-up and tests).
    static GameObject* InstantiatePersistent(World& world, const std::string& assetsDir, const std::string& prefabPath,
                                             std::vector<std::string>& errors);
    // Where a text that does not parse as JSON goes wrong, as
    // "line L, column C: reason".
    static std::string DescribeParseError(std::string_view text);
};

}  // namespace droplet
