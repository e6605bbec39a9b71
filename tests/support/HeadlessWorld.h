#pragma once
#include <string>

#include "support/engine/EngineWorld.h"

namespace droplet::test {

// A headless world for the game's tests: the engine tests' world, with the
// game's types (registered for every game test, see GameTypes.cpp) and the
// real asset folder for scene tests.
class HeadlessWorld : public EngineWorld {
protected:
    // Reads assets/build.json of the build and loads scene index at once.
    bool LoadScene(int index) { return LoadBuildScene(DROPLET_TEST_ASSETS, index); }
    // Loads a scene file of the asset folder at once (the samples are not
    // in the build list).
    bool LoadSceneFile(const std::string& path) {
        return world().scenes.LoadBuildList(DROPLET_TEST_ASSETS) && world().scenes.LoadSceneFileNow(path);
    }
};

}  // namespace droplet::test
