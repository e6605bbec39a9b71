#pragma once
#include <benchmark/benchmark.h>

namespace droplet {

// What the game's benchmarks share.

// A frame at the game's 60 frames a second, seconds.
inline constexpr float BENCH_DT = 1.0f / 60.0f;

// What the app does once before its first scene: types, meshes and
// textures, sounds (lengths only).
void PrepareGame();

// Whether the player passes through walls, fire and holes (their layers),
// so that a run with no one steering lasts until its countdown ends. Set
// for a benchmark's levels, and unset at its end.
void PassThroughHazards(bool through);

// Times loading build index `index` into a fresh world, once an iteration:
// reading and parsing its file and prefabs, building the objects and waking
// them. Making and dropping the world are outside the timing. Skips with
// `failure` when the scene does not load.
void TimeSceneLoads(benchmark::State& state, int index, const char* failure);

}  // namespace droplet
