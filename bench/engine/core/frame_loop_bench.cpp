// Per-frame cost of the loop itself: 10,000 objects with two components that do nothing.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

namespace stagehand {
namespace {

class Idle : public Component {
    STAGEHAND_COMPONENT(Idle)
  public:
    void onFrame() override {}
    void onAfterFrame() override {}
};

class AlsoIdle : public Component {
    STAGEHAND_COMPONENT(AlsoIdle)
};

void BM_FrameLoop(benchmark::State& state) {
    World world;
    const auto objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        SceneObject& o = world.createObject("Object");
        o.add<Idle>();
        o.add<AlsoIdle>();
    }
    world.step(1.0f / 60.0f);  // starts everything
    for (auto _ : state) world.step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_FrameLoop)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stagehand
