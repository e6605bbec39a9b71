#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/PhysicsWorld.h"

namespace droplet {
namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr float TRACK_LENGTH = 500.0f;

// A 500 m three-lane track of 500 fixed colliders: 100 ground tiles, 50 side
// walls, 200 obstacles in the outer lanes and 150 pickup triggers.
struct Track {
    PhysicsWorld world;
    Random random{3};

    Track() {
        auto add = [&](const PhysicsShape& shape, bool trigger) {
            ColliderDef def;
            def.shape = shape;
            def.isTrigger = trigger;
            world.AddCollider(def);
        };
        for (int i = 0; i < 100; ++i) add(PhysicsShape::Box({0, -0.5f, i * 5.0f + 2.5f}, {3.5f, 0.5f, 2.5f}), false);
        for (int i = 0; i < 50; ++i)
            add(PhysicsShape::Box({i % 2 ? 4.0f : -4.0f, 1.5f, (i / 2) * 20.0f + 10.0f}, {0.5f, 1.5f, 10.0f}), false);
        for (int i = 0; i < 200; ++i) {
            float lane = i % 2 ? 2.0f : -2.0f;
            add(PhysicsShape::Box({lane, random.Range(0.3f, 1.0f), random.Range(5.0f, TRACK_LENGTH)},
                                  {0.8f, random.Range(0.3f, 1.0f), random.Range(0.2f, 1.5f)}),
                false);
        }
        for (int i = 0; i < 150; ++i)
            add(PhysicsShape::Sphere({(i % 3 - 1) * 2.0f, 1.0f, random.Range(5.0f, TRACK_LENGTH)}, 0.5f), true);
    }
};

// One frame's move of a runner at 8 m/s down the middle lane (grounded,
// passing pickups), wrapping back to the start at the end of the track.
void BM_PhysicsControllerMove(benchmark::State& state) {
    Track track;
    ControllerDef def;
    def.position = {0.0f, 0.1f, 5.0f};
    ControllerId runner = track.world.AddController(def);
    track.world.Move(runner, {0.0f, -0.2f, 0.0f}, DT);
    for (auto _ : state) {
        MoveResult r = track.world.Move(runner, {0.0f, -2.0f * DT, 8.0f * DT}, DT);
        benchmark::DoNotOptimize(r.grounded);
        if (track.world.GetControllerPosition(runner).z > TRACK_LENGTH - 10.0f)
            track.world.SetControllerPosition(runner, {0.0f, 0.08f, 5.0f});
    }
}
BENCHMARK(BM_PhysicsControllerMove)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A 50 m ray from head height, forwards and slightly down, among the 500 colliders.
void BM_PhysicsRaycast(benchmark::State& state) {
    Track track;
    std::vector<glm::vec3> origins;
    for (int i = 0; i < 256; ++i)
        origins.push_back({track.random.Range(-3.0f, 3.0f), 1.5f, track.random.Range(0.0f, TRACK_LENGTH)});
    size_t next = 0;
    for (auto _ : state) {
        auto hit = track.world.Raycast(origins[next++ & 255], {0.0f, -0.1f, 1.0f}, 50.0f);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A 1.5 m sphere overlap on the track, triggers included, into a reused list.
void BM_PhysicsOverlapSphere(benchmark::State& state) {
    Track track;
    std::vector<glm::vec3> centres;
    for (int i = 0; i < 256; ++i)
        centres.push_back({track.random.Range(-3.0f, 3.0f), 1.0f, track.random.Range(0.0f, TRACK_LENGTH)});
    std::vector<ColliderId> found;
    size_t next = 0;
    for (auto _ : state) {
        found.clear();
        track.world.OverlapSphere(centres[next++ & 255], 1.5f, found, DEFAULT_MASK, true);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_PhysicsOverlapSphere)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The per-frame trigger step after a runner's move, on the same track.
void BM_PhysicsMoveAndTriggerStep(benchmark::State& state) {
    Track track;
    ControllerDef def;
    def.position = {0.0f, 0.1f, 5.0f};
    ControllerId runner = track.world.AddController(def);
    track.world.StepTriggers();
    for (auto _ : state) {
        benchmark::DoNotOptimize(track.world.StepTriggers().size());
        track.world.Move(runner, {0.0f, -2.0f * DT, 8.0f * DT}, DT);
        if (track.world.GetControllerPosition(runner).z > TRACK_LENGTH - 10.0f)
            track.world.SetControllerPosition(runner, {0.0f, 0.08f, 5.0f});
    }
}
BENCHMARK(BM_PhysicsMoveAndTriggerStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Twenty loose fragments thrown up and settling, one frame's StepBodies.
void BM_PhysicsStepBodies20(benchmark::State& state) {
    Track track;
    std::vector<BodyId> pieces;
    for (int i = 0; i < 20; ++i) {
        BodyDef def;
        def.shape = PhysicsShape::Box({track.random.Range(-2.0f, 2.0f), 1.0f, 20.0f + track.random.Range(-2.0f, 2.0f)},
                                      glm::vec3(0.15f));
        pieces.push_back(track.world.AddBody(def));
    }
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % 300 == 0) track.world.AddExplosionForce(400.0f, {0.0f, 0.0f, 20.0f}, 6.0f, 1.0f);
        track.world.StepBodies(DT);
    }
}
BENCHMARK(BM_PhysicsStepBodies20)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace droplet
