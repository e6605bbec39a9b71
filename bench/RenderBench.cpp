#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/app/EngineSystems.h"
#include "platform/core/Log.h"
#include "platform/render/RecordingRenderDevice.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "run/GameManager.h"
#include "BenchGame.h"

namespace droplet {
namespace {

constexpr float DT = BENCH_DT;
// The busiest level to draw: level 7 (holes, sliding walls, rolling fire,
// the power-up spawner) has the most objects in view (about 530 drawn, 60
// culled) and the most draw calls (40 at most over a run; the generated
// levels 11 and 12 reach 38 and 37 with about 360 and 310 objects).
constexpr int BUSIEST_LEVEL = 7;

// A fresh world running a level drawn by renderer, its first frame done.
// The interface hands its list to the renderer as in a window run, but the
// world's frame does not draw: the caller does. The player passes through
// the hazards so that the run lasts until its countdown ends.
std::unique_ptr<World> StartDrawnLevel(int level, Renderer& renderer) {
    auto world = std::make_unique<World>(1);
    AttachEngineSystems(*world);
    AttachDrawing(*world, renderer);
    world->stages.Set(FrameStage::PresentRender, nullptr);
    if (!world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS) || !world->scenes.LoadSceneNow(level)) return nullptr;
    PassThroughHazards(true);
    world->Step(DT);
    renderer.Render(*world);  // the first frame makes the meshes
    return world;
}

// Building and submitting one frame of the busiest level in play to a
// device that records the calls: gathering and culling the mesh renderers,
// sorting and batching them, the sky, world text, particles and the
// interface. Only that is timed: the game advances a frame between timed
// frames, and the level is reloaded when its run is over. Reports the draw
// calls of the last frame and the most of any frame.
void BM_RenderFrame(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    RecordingRenderDevice device;
    Renderer renderer(device);
    renderer.Init(DROPLET_BENCH_ASSETS);
    std::unique_ptr<World> world = StartDrawnLevel(BUSIEST_LEVEL, renderer);
    if (!world) {
        state.SkipWithError("level 7 did not load");
        return;
    }
    for (auto _ : state) {
        world->Step(DT);
        const GameManager* gm = GameManager::Instance.Get();
        if (!gm || gm->IsDead) {
            world.reset();
            world = StartDrawnLevel(BUSIEST_LEVEL, renderer);
            if (!world) break;
            world->Step(DT);
        }
        auto start = std::chrono::steady_clock::now();
        renderer.Render(*world);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    PassThroughHazards(false);
    state.counters["draw_calls"] = renderer.lastFrame().drawCalls;
    state.counters["most_draw_calls"] = renderer.peakFrame().drawCalls;
    state.counters["objects"] = renderer.lastFrame().objects;
}
// A fixed count, so that every repetition draws the same frames.
BENCHMARK(BM_RenderFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace droplet
