/*
 * Owns the world behind the engine tests: types are registered first, then a seeded world is made,
 * and frames or scenes run on it.
 */
#include "support/engine/EngineWorld.h"

#include "platform/app/EngineSystems.h"
#include "platform/app/PlatformTypes.h"
#include "support/engine/EngineTestTypes.h"

namespace droplet::test {

EngineWorld::EngineWorld() {
    RegisterPlatformTypes();
    ResetWorld();
}

void EngineWorld::ResetWorld(uint32_t seed) {
    // Destroys the old world before the new one is built, so two never exist together.
    worldPtr.reset();
    worldPtr = std::make_unique<World>(seed);
    AttachEngineSystems(*worldPtr);
}

void EngineWorld::StepFrames(int n) {
    for (int i = 0; i < n; ++i) worldPtr->Step(DT);
}

void EngineWorld::StepSeconds(float seconds) {
    double end = worldPtr->time.timeAsDouble() + seconds - 1e-6;
    while (worldPtr->time.timeAsDouble() < end) worldPtr->Step(DT);
}

bool EngineWorld::LoadBuildScene(const std::string& folder, int index) {
    if (!worldPtr->scenes.LoadBuildList(folder)) return false;
    return worldPtr->scenes.LoadSceneNow(index);
}

bool EngineWorld::LoadTestScene(int index) {
    // Must precede the load, which looks up components by these names.
    RegisterEngineTestTypes();
    return LoadBuildScene(TEST_BUILD, index);
}

}  // namespace droplet::test
