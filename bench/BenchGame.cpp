/*
 * Registers the game's content, switches the player's collisions with hazards, and times scene
 * loads, each load in a world of its own.
 */
#include "BenchGame.h"

#include <memory>

#include "app/registration/RegisterComponents.h"
#include "content/GameAudio.h"
#include "content/RenderContent.h"
#include "platform/app/EngineSystems.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace droplet {

namespace {
constexpr int PLAYER_LAYER = 8;
constexpr int HAZARD_LAYERS[] = {9, 10};
}  // namespace

void PrepareGame() {
    RegisterGameTypes();
    RegisterRenderContent();
    RegisterGameAudio();
}

void PassThroughHazards(bool through) {
    // No world is passed, so the setting is not tied to one and has to be undone by a second call
    // with false.
    for (int layer : HAZARD_LAYERS) Physics::IgnoreLayerCollision(PLAYER_LAYER, layer, through);
}

void TimeSceneLoads(benchmark::State& state, int index, const char* failure) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(1);
        AttachEngineSystems(*world);
        // The list is read while the clock is stopped, which leaves LoadSceneNow as the work
        // measured.
        bool listed = world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS);
        state.ResumeTiming();
        if (!listed || !world->scenes.LoadSceneNow(index)) {
            state.SkipWithError(failure);
            // SkipWithError does not leave the loop by itself.
            break;
        }
        state.PauseTiming();
        // Destroyed here, not at the end of the scope, where the clock would be running again.
        world.reset();
        state.ResumeTiming();
    }
}

}  // namespace droplet
