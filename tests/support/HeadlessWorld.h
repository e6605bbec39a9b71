#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace droplet::test {

// A headless world for tests: fixed frame time, seeded random, captured log.
// Scene tests point it at the real asset folder.
class HeadlessWorld : public ::testing::Test {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    HeadlessWorld();

    World& world() { return *worldPtr; }
    LogCapture& log() { return capture; }

    // Runs n frames of DT.
    void StepFrames(int n);
    // Runs frames of DT until at least seconds of game time have passed.
    void StepSeconds(float seconds);
    // Reads assets/build.json of the build and loads scene index at once.
    bool LoadScene(int index);
    // A fresh world (the old one and its objects are gone).
    void ResetWorld(uint32_t seed = 1);

private:
    LogCapture capture;
    std::unique_ptr<World> worldPtr;
};

}  // namespace droplet::test
