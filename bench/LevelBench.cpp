#include <benchmark/benchmark.h>

#include <memory>

#include "app/registration/RegisterComponents.h"
#include "content/GameAudio.h"
#include "content/RenderContent.h"
#include "platform/app/EngineSystems.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"

namespace droplet {
namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr int LEVEL = 1;
constexpr int PLAYER_LAYER = 8;
constexpr int HAZARD_LAYERS[] = {9, 10};

// What the app does once before its first scene: types, meshes and
// textures, sounds.
void PrepareGame() {
    RegisterGameTypes();
    RegisterRenderContent();
    SynthesiseGameAudio();
}

// A fresh world running level 1, its first frame done. The player passes
// through the hazards so that the run lasts until its countdown ends.
std::unique_ptr<World> StartLevel() {
    auto world = std::make_unique<World>(1);
    AttachEngineSystems(*world);
    if (!world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS) || !world->scenes.LoadSceneNow(LEVEL)) return nullptr;
    for (int layer : HAZARD_LAYERS) Physics::IgnoreLayerCollision(PLAYER_LAYER, layer, true);
    world->Step(DT);
    return world;
}

// One headless frame of level 1 in play: logic, physics, routines,
// animators, the interface and the null audio output. The level is
// reloaded (untimed) whenever its run is over.
void BM_LevelFrame(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    std::unique_ptr<World> world = StartLevel();
    if (!world) {
        state.SkipWithError("level 1 did not load");
        return;
    }
    for (auto _ : state) {
        world->Step(DT);
        const GameManager* gm = GameManager::Instance.Get();
        if (!gm || gm->IsDead) {
            state.PauseTiming();
            world.reset();
            world = StartLevel();
            state.ResumeTiming();
            if (!world) break;
        }
    }
    for (int layer : HAZARD_LAYERS) Physics::IgnoreLayerCollision(PLAYER_LAYER, layer, false);
}
// A fixed count, so that every repetition measures the same three runs.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5)->ReportAggregatesOnly(true);

// Loading level 1 into a fresh world: reading and parsing the file and its
// prefabs, building the objects and waking them.
void BM_LevelLoad(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(1);
        AttachEngineSystems(*world);
        bool listed = world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS);
        state.ResumeTiming();
        if (!listed || !world->scenes.LoadSceneNow(LEVEL)) {
            state.SkipWithError("level 1 did not load");
            break;
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace droplet
