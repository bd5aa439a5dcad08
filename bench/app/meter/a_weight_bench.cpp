// Throughput of the A-weighting filter, in samples per second. Each iteration filters a fresh
// window of a large pool of noise, as the meter filters fresh samples; once every window has
// been used the pool is restored outside the timing (filtering the same samples over and over
// would let the bands the filter lifts grow without bound). Single-threaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/meter/a_weight.h"

namespace {

constexpr std::size_t kPoolSamples = std::size_t{1} << 22;

std::vector<float> noise(std::size_t count) {
    std::vector<float> samples(count);
    std::uint32_t seed = 1u;
    for (float& s : samples) {
        seed = seed * 1664525u + 1013904223u;
        s = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    return samples;
}

void BM_AWeightProcess(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::size_t windows = std::max<std::size_t>(1, kPoolSamples / count);
    const std::vector<float> pristine = noise(count * windows);
    std::vector<float> pool = pristine;
    stagehand::AWeight filter;
    filter.init(44100);
    std::size_t window = 0;
    for (auto _ : state) {
        if (window == windows) {
            state.PauseTiming();
            std::copy(pristine.begin(), pristine.end(), pool.begin());
            window = 0;
            state.ResumeTiming();
        }
        filter.process(std::span<float>(pool).subspan(window * count, count));
        benchmark::ClobberMemory();
        ++window;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AWeightProcess)->Arg(2048)->Arg(1 << 20);

}  // namespace
