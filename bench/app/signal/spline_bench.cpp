// Cost of one spline read on float and point arrays, linear and curved, open and closed,
// stepping along the array as the drawing primitives do. Single-threaded.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/signal/spline.h"

namespace {

using stagehand::InterpolationMode;
using stagehand::Spline;
using stagehand::Vec3;

constexpr int kSteps = 1024;

template <typename Value>
void tweenAlong(benchmark::State& state, const std::vector<Value>& values) {
    const auto mode = static_cast<InterpolationMode>(state.range(0));
    const bool closed = state.range(1) != 0;
    for (auto _ : state) {
        for (int i = 0; i <= kSteps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(kSteps);
            benchmark::DoNotOptimize(Spline::Tween(t, values, closed, mode));
        }
    }
    state.SetItemsProcessed(state.iterations() * (kSteps + 1));
}

void BM_TweenFloat(benchmark::State& state) {
    std::vector<float> values(64);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 7);
    tweenAlong(state, values);
}

void BM_TweenPoint(benchmark::State& state) {
    std::vector<Vec3> points(64);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto v = static_cast<float>(i);
        points[i] = {v, v * 0.5f, -v};
    }
    points.back() = points.front();
    tweenAlong(state, points);
}

// Arguments: interpolation mode (0 Linear, 1 Curve), closed (0 or 1).
BENCHMARK(BM_TweenFloat)->Args({0, 0})->Args({1, 0})->Args({1, 1});
BENCHMARK(BM_TweenPoint)->Args({0, 0})->Args({1, 0})->Args({1, 1});

}  // namespace
