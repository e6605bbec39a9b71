#pragma once
#include <benchmark/benchmark.h>

namespace droplet {

// Times loading build index `index` into a fresh world, once an iteration:
// reading and parsing its file and prefabs, building the objects and waking
// them. Making and dropping the world are outside the timing. Skips with
// `failure` when the scene does not load.
void TimeSceneLoads(benchmark::State& state, int index, const char* failure);

}  // namespace droplet
