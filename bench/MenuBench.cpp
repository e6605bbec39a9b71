#include <benchmark/benchmark.h>

#include <memory>

#include "platform/app/EngineSystems.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "BenchGame.h"

namespace droplet {
namespace {

constexpr float DT = BENCH_DT;
constexpr int MENU = 0;

// Loading the main menu into a fresh world: its file and prefabs (the
// backdrop's planet reads its six baked face meshes), building the objects
// and waking them. The meshes go with each world, so every load reads them.
void BM_MenuLoad(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    TimeSceneLoads(state, MENU, "the menu did not load");
}
BENCHMARK(BM_MenuLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One headless frame of the main menu: the interface, its animators, the
// backdrop's sky, textures and jelly mascot, the null audio output.
void BM_MenuFrame(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    auto world = std::make_unique<World>(1);
    AttachEngineSystems(*world);
    if (!world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS) || !world->scenes.LoadSceneNow(MENU)) {
        state.SkipWithError("the menu did not load");
        return;
    }
    world->Step(DT);
    for (auto _ : state) world->Step(DT);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace droplet
