#pragma once
#include <string>

namespace droplet {

class World;

// A loaded scene: the objects made from one scene file (or in code), which
// are destroyed together when another scene replaces it. Objects kept across
// loads live in the world's persistent scene.
class Scene {
public:
    Scene(World& owner, std::string sceneName, int index) : worldPtr(&owner), name(std::move(sceneName)), buildIndex(index) {}

    World& world() const { return *worldPtr; }
    // Objects of a loaded scene are found by the world's searches; a scene
    // being built in the background is not loaded yet.
    bool isLoaded = false;

private:
    World* worldPtr;

public:
    std::string name;
    std::string path;  // asset path of the scene file, if any
    int buildIndex = -1;
};

}  // namespace droplet
