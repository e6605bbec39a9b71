#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "content/GameAudio.h"
#include "platform/app/EngineSystems.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipMaker.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "BenchGame.h"

namespace droplet {
namespace {

constexpr float DT = BENCH_DT;

// The worst frame of a heard run's first seconds: level 1 on the real
// sound output (openal-soft's null device), in which every sound of the
// game and every music loop play for the first time. The clips are made
// and in the output (as the workers have them a moment after start-up), so
// the frame pays what a first play costs the frame thread. Reported as the
// frame's time; its budget is 1 ms.
void BM_FirstSoundFrame(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    PrepareGame();
    MakeGameAudio();
    ClipMaker::Finish();
    LogCapture quiet;
    double worst = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>(1);
        AttachEngineSystems(*world, SoundOutput::Device);
        if (!world->scenes.LoadBuildList(DROPLET_BENCH_ASSETS) || !world->scenes.LoadSceneNow(1)) {
            state.SkipWithError("level 1 did not load");
            break;
        }
        world->Step(DT);
        // The first sound of a run comes a moment after it starts: time for
        // the output to take in every clip (a few milliseconds) off the frame.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        for (const std::string& name : AudioClips::Names()) {
            auto* source = world->CreateGameObject("Sound " + name)->AddComponent<AudioSource>();
            source->PlayOneShot(name);
        }
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        world->Step(DT);
        worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_FirstSoundFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace droplet
