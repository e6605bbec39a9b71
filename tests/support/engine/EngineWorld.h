#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace droplet::test {

// A headless world for the engine's own tests: fixed frame time, seeded
// random, captured log, the engine's systems attached and the engine's
// types registered; the game is not there. Tests register their own
// component types (RegisterEngineTestTypes for the shared ones).
class EngineWorld : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    EngineWorld();

    World& world() { return *worldPtr; }
    LogCapture& log() { return capture; }

    // Runs n frames of DT.
    void StepFrames(int n);
    // Runs frames of DT until at least seconds of game time have passed.
    void StepSeconds(float seconds);
    // Reads folder/build.json and loads scene index of it at once.
    bool LoadBuildScene(const std::string& folder, int index);
    // Loads scene index of the engine tests' build (TEST_BUILD) at once.
    bool LoadTestScene(int index);
    // A fresh world (the old one and its objects are gone).
    void ResetWorld(uint32_t seed = 1);

private:
    LogCapture capture;
    std::unique_ptr<World> worldPtr;
};

// The engine tests' build, tests/support/fixtures/manager:
//   0 scenes/alpha.json   "Alpha", a TestMover at (0, 0, 1) units per second
//   1 scenes/beta.json    "Beta", an empty object
//   2 scenes/broken.json  an unknown component type
//   3 scenes/absent.json  no such file
inline const std::string TEST_BUILD = std::string(DROPLET_TEST_FIXTURES) + "/manager";

}  // namespace droplet::test
