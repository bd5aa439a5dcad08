// Throughput of the A-weighting filter, in samples per second. Each iteration filters a fresh
// window of a large pool of noise, as the meter filters fresh samples; once every window has
// been used the pool is restored outside the timing (filtering the same samples over and over
// would let the bands the filter lifts grow without bound). Single-threaded.
//
// BM_AWeightVsSequentialRecipe times, window by window in one loop, the filter, the plain
// sample-by-sample recipe and a second pipelined form (sections on staggered samples, carried in
// the samples), checks that all three give the same bits, and reports the filter's time as
// multiples of the other two ("vs_recipe", "vs_in_place_pipeline").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

#include "app/meter/a_weight.h"
#include "tests/app/meter/a_weight_recipe.h"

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

// The same sections as the filter, pipelined the other way: each section's output carried to
// the next in the sample itself (in place) instead of in a register.
struct InPlacePipeline {
    stagehand::AWeight::Coefficients c;
    float z1a = 0, z1b = 0, z2 = 0, z3 = 0, z4a = 0, z4b = 0;

    void process(std::span<float> samples) {
        constexpr float kEpsilon = 2.0611537e-9f;
        float* s = samples.data();
        const auto n = static_cast<std::ptrdiff_t>(samples.size());
        auto highPass = [&](float& z, float w, float& x) __attribute__((always_inline)) {
            z = z + w * ((x - z) + kEpsilon);
            x = x - z;
        };
        auto step = [&](std::ptrdiff_t i, auto check) __attribute__((always_inline)) {
            auto at = [&](std::ptrdiff_t k) { return !check() || (i - k >= 0 && i - k < n); };
            if (at(0)) highPass(z1a, c.w1, s[i]);
            if (at(1)) highPass(z1b, c.w1, s[i - 1]);
            if (at(2)) highPass(z2, c.w2, s[i - 2]);
            if (at(3)) highPass(z3, c.w3, s[i - 3]);
            if (at(4)) s[i - 4] = z4a = z4a + c.w4 * (s[i - 4] - z4a);
            if (at(5)) {
                const float previous = z4b;
                z4b = z4b + c.w4 * (s[i - 5] - z4b);
                s[i - 5] = c.g * (0.25f * previous + 0.75f * z4b);
            }
        };
        const std::ptrdiff_t from = 5, to = std::max(from, n);
        for (std::ptrdiff_t i = 0; i < from; ++i) step(i, std::true_type{});
        for (std::ptrdiff_t i = from; i < to; ++i) step(i, std::false_type{});
        for (std::ptrdiff_t i = to; i < n + 5; ++i) step(i, std::true_type{});
    }
};

template <class Filter>
double nanoseconds(Filter& filter, std::span<float> samples) {
    const auto start = std::chrono::steady_clock::now();
    filter.process(samples);
    benchmark::ClobberMemory();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

void BM_AWeightVsSequentialRecipe(benchmark::State& state) {
    constexpr std::size_t kWindow = 4096;
    const std::size_t windows = kPoolSamples / kWindow;
    const std::vector<float> pool = noise(kPoolSamples);
    stagehand::AWeight filter;
    filter.init(48000);
    stagehand::testing_support::AWeightSequentialRecipe recipe(filter.coefficients());
    InPlacePipeline inPlace{filter.coefficients()};
    std::vector<float> a(kWindow), b(kWindow), c(kWindow);
    double filterNs = 0, recipeNs = 0, inPlaceNs = 0;
    std::size_t window = 0;
    for (auto _ : state) {
        if (window == windows) {  // start again from silence, all three alike
            filter.init(48000);
            recipe = stagehand::testing_support::AWeightSequentialRecipe(filter.coefficients());
            inPlace = InPlacePipeline{filter.coefficients()};
            window = 0;
        }
        const float* in = pool.data() + window * kWindow;
        std::copy_n(in, kWindow, a.begin());
        std::copy_n(in, kWindow, b.begin());
        std::copy_n(in, kWindow, c.begin());
        // The order rotates so that none of the three always runs first.
        for (std::size_t k = 0; k < 3; ++k) {
            switch ((window + k) % 3) {
                case 0:
                    filterNs += nanoseconds(filter, a);
                    break;
                case 1:
                    recipeNs += nanoseconds(recipe, b);
                    break;
                default:
                    inPlaceNs += nanoseconds(inPlace, c);
                    break;
            }
        }
        if (std::memcmp(a.data(), b.data(), kWindow * sizeof(float)) != 0 ||
            std::memcmp(c.data(), b.data(), kWindow * sizeof(float)) != 0) {
            state.SkipWithError("the outputs differ from the sequential recipe");
            return;
        }
        ++window;
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(kWindow));
    state.counters["filter_ns_per_sample"] =
        filterNs / (double(state.iterations()) * double(kWindow));
    state.counters["vs_recipe"] = filterNs / recipeNs;
    state.counters["vs_in_place_pipeline"] = filterNs / inPlaceNs;
}
BENCHMARK(BM_AWeightVsSequentialRecipe)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

}  // namespace
