#include <benchmark/benchmark.h>

#include "platform/core/Log.h"
#include "platform/scene/World.h"

namespace droplet {
namespace {

// A component that does a little work every frame, like most game logic.
class Drifter : public Component {
public:
    float speed = 1.0f;
    void Update() override {
        Vec3 p = transform().localPosition();
        p.z += speed * world().time.deltaTime();
        transform().SetLocalPosition(p);
    }
};

// One frame of a scene of 1,000 objects, each with one updating component.
void BM_FrameStep1000Objects(benchmark::State& state) {
    World world(1);
    for (int i = 0; i < 1000; ++i) world.CreateGameObject("o")->AddComponent<Drifter>();
    world.Step(1.0f / 60.0f);  // run the Starts
    for (auto _ : state) world.Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameStep1000Objects)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace droplet
