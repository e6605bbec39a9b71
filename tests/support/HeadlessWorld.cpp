/*
 * Registers the game's types, then builds a fresh world with its systems attached, which the other
 * functions step or load scenes into.
 */
#include "support/HeadlessWorld.h"

#include "app/registration/RegisterComponents.h"
#include "platform/app/EngineSystems.h"

namespace droplet::test {

HeadlessWorld::HeadlessWorld() {
    RegisterGameTypes();
    ResetWorld();
}

void HeadlessWorld::ResetWorld(uint32_t seed) {
    worldPtr.reset();
    worldPtr = std::make_unique<World>(seed);
    AttachEngineSystems(*worldPtr);
}

void HeadlessWorld::StepFrames(int n) {
    for (int i = 0; i < n; ++i) worldPtr->Step(DT);
}

void HeadlessWorld::StepSeconds(float seconds) {
    // The small margin absorbs rounding in the summed frame times: 0.5 s should take 30 frames,
    // not 31.
    double end = worldPtr->time.timeAsDouble() + seconds - 1e-6;
    while (worldPtr->time.timeAsDouble() < end) worldPtr->Step(DT);
}

bool HeadlessWorld::LoadScene(int index) {
    if (!worldPtr->scenes.LoadBuildList(DROPLET_TEST_ASSETS)) return false;
    return worldPtr->scenes.LoadSceneNow(index);
}

}  // namespace droplet::test
