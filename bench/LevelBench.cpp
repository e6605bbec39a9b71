#include <benchmark/benchmark.h>

#include <memory>

#include "app/Autoplay.h"
#include "platform/app/EngineSystems.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "player/PlayerMotor.h"
#include "run/GameManager.h"
#include "BenchGame.h"

namespace droplet {
namespace {

constexpr float DT = BENCH_DT;
constexpr int LEVEL = 1;
constexpr int HAZARD_LEVEL = 7;
// The busiest level: of the hazard level (7) and the two generated ones
// (11, 12), level 11 does the most work a frame (about 104 thousand
// instructions a frame over a 600-frame autoplay run, against 94 and 99
// thousand; valgrind): its generator lays segments with holes, walls, movers
// and fire as well as water balls and power-ups, and the player's particles
// and animators run on top. Level 7 holds more objects (about 750 active
// against 620), but most of them are still scenery.
constexpr int BUSIEST_LEVEL = 11;
constexpr int LAST_LEVEL = 12;
constexpr const char* GENERATED_LEVEL = "scenes/sample_generator.json";

// A fresh world running a level, its first frame done. The player passes
// through the hazards so that the run lasts until its countdown ends.
std::unique_ptr<World> StartLevel(int level = LEVEL) {
    auto world = std::make_unique<World>(1);
    AttachEngineSystems(*world);
    if (!world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS) || !world->scenes.LoadSceneNow(level)) return nullptr;
    PassThroughHazards(true);
    world->Step(DT);
    return world;
}

// A fresh world running a level whose hazards are solid, its first frame
// done: for a level the autoplay plays.
std::unique_ptr<World> StartLevelWith(int level) {
    auto world = std::make_unique<World>(1);
    AttachEngineSystems(*world);
    if (!world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS) || !world->scenes.LoadSceneNow(level)) return nullptr;
    world->Step(DT);
    return world;
}

// A fresh world running the generated level, its first frame done. The
// hazards are solid: the autoplay steers round them and jumps onto the
// raised lanes, whose faces would stop a player that passed through them.
std::unique_ptr<World> StartGeneratedLevel() {
    auto world = std::make_unique<World>(1);
    AttachEngineSystems(*world);
    if (!world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS) || !world->scenes.LoadSceneFileNow(GENERATED_LEVEL))
        return nullptr;
    world->Step(DT);
    return world;
}

// A copy of the motor's clay fracture template ahead of the player, so that
// its pieces are in flight; returns a handle to one piece, which empties
// when the pieces are gone.
Ref<GameObject> ThrowFracture(World& world) {
    const PlayerMotor* motor = PlayerMotor::Instance.Get();
    GameObject* fracture = motor ? motor->fractalPrefap.Get() : nullptr;
    if (!fracture) return {};
    GameObject* copy = world.Instantiate(*fracture, motor->transform().position() + Vec3(0, 0.5f, 4), Quat(1, 0, 0, 0));
    Transform* first = copy->transform().GetChild(0);
    return first ? Ref<GameObject>(&first->gameObject()) : Ref<GameObject>();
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
    PassThroughHazards(false);
}
// A fixed count, so that every repetition measures the same three runs.
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5)->ReportAggregatesOnly(true);

// The same for level 7: holes, sliding walls and rolling fire balls in
// motion, the power-up spawner placing pickups and holes ahead, and a
// clay fracture always in flight: a copy of the motor's fracture template
// ahead of the player each time the last one's pieces are gone (copied
// outside the timing).
void BM_HazardLevelFrame(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    std::unique_ptr<World> world = StartLevel(HAZARD_LEVEL);
    if (!world) {
        state.SkipWithError("level 7 did not load");
        return;
    }
    Ref<GameObject> piece;
    for (auto _ : state) {
        if (!piece) {
            state.PauseTiming();
            piece = ThrowFracture(*world);
            state.ResumeTiming();
        }
        world->Step(DT);
        const GameManager* gm = GameManager::Instance.Get();
        if (!gm || gm->IsDead) {
            state.PauseTiming();
            world.reset();
            world = StartLevel(HAZARD_LEVEL);
            state.ResumeTiming();
            if (!world) break;
        }
    }
    PassThroughHazards(false);
}
BENCHMARK(BM_HazardLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5)->ReportAggregatesOnly(true);

// The same on the generated track: the segment generator laying segments
// ahead of the camera and hiding the oldest, with their pieces and water
// balls, as the autoplay (outside the timing) runs the player along them.
void BM_GeneratedLevelFrame(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    std::unique_ptr<World> world = StartGeneratedLevel();
    if (!world) {
        state.SkipWithError("the generated level did not load");
        return;
    }
    auto player = std::make_unique<Autoplay>();
    for (auto _ : state) {
        state.PauseTiming();
        player->BeforeFrame(*world);
        state.ResumeTiming();
        world->Step(DT);
        const GameManager* gm = GameManager::Instance.Get();
        if (!gm || gm->IsDead) {
            state.PauseTiming();
            world.reset();
            world = StartGeneratedLevel();
            player = std::make_unique<Autoplay>();
            state.ResumeTiming();
            if (!world) break;
        }
    }
}
BENCHMARK(BM_GeneratedLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5)->ReportAggregatesOnly(true);

// The frame the budget is for: the busiest level in play, its generator
// laying segments, hazards and pickups ahead, the autoplay (outside the
// timing) steering round the hazards and taking the pickups, and a clay
// fracture always in flight (copied outside the timing).
void BM_BusiestLevelFrame(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    std::unique_ptr<World> world = StartLevelWith(BUSIEST_LEVEL);
    if (!world) {
        state.SkipWithError("the busiest level did not load");
        return;
    }
    auto player = std::make_unique<Autoplay>();
    Ref<GameObject> piece;
    for (auto _ : state) {
        state.PauseTiming();
        if (!piece) piece = ThrowFracture(*world);
        player->BeforeFrame(*world);
        state.ResumeTiming();
        world->Step(DT);
        const GameManager* gm = GameManager::Instance.Get();
        if (!gm || gm->IsDead) {
            state.PauseTiming();
            world.reset();
            world = StartLevelWith(BUSIEST_LEVEL);
            player = std::make_unique<Autoplay>();
            piece = {};
            state.ResumeTiming();
            if (!world) break;
        }
    }
}
BENCHMARK(BM_BusiestLevelFrame)->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(5)->ReportAggregatesOnly(true);

// Loading each level into a fresh world (the argument is its build index):
// reading and parsing the file and its prefabs, building the objects and
// waking them. Level 1, with its forty water-ball rows, is the largest.
void BM_LevelLoad(benchmark::State& state) {
    PrepareGame();
    LogCapture quiet;
    TimeSceneLoads(state, static_cast<int>(state.range(0)), "the level did not load");
}
BENCHMARK(BM_LevelLoad)
    ->DenseRange(1, LAST_LEVEL)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace droplet
