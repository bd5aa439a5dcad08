// One spectrum query (2048 bins, Blackman-Harris, from a tap) against a bare transform of the same
// size (FFTW's real transform of 4096 samples and the 2048 magnitudes), timed in turn within one
// loop so both see the same machine. Reports the query's time as a multiple of the bare
// transform's ("vs_bare_fft"), and the same for a query from a plain array of samples
// ("samples_vs_bare_fft"). Run from a release build.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/spectrum_analyzer.h"

namespace stagehand {
namespace {

constexpr std::size_t kBins = 2048;

template <class Body>
double nanoseconds(Body body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
        .count();
}

void fillWithNoise(realtime::SampleTap& tap) {
    std::vector<float> block(2 * 4096);
    std::uint32_t x = 12345;
    for (int b = 0; b < 8; ++b) {
        for (float& v : block) {
            x = x * 1664525u + 1013904223u;
            v = float(x >> 8) / float(1 << 24) - 0.5f;
        }
        tap.write(block.data(), 4096);
    }
}

void BM_SpectrumQueryVsBareFft(benchmark::State& state) {
    // The bare transform.
    const std::size_t n = 2 * kBins;
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(int(n), in, out, FFTW_ESTIMATE);
    std::vector<float> magnitudes(kBins);
    for (std::size_t i = 0; i < n; ++i) in[i] = std::sin(0.01f * float(i));
    // The queries.
    realtime::SampleTap tap;
    fillWithNoise(tap);
    SpectrumAnalyzer analyzer;
    std::vector<float> samples(n), bins(kBins);
    for (std::size_t i = 0; i < n; ++i) samples[i] = std::sin(0.01f * float(i));
    analyzer.prepare(kBins);
    analyzer.compute(tap, 0, bins, SpectrumWindow::BlackmanHarris);

    double bareNs = 0, tapNs = 0, samplesNs = 0;
    for (auto _ : state) {
        bareNs += nanoseconds([&] {
            fftwf_execute(plan);
            for (std::size_t k = 0; k < kBins; ++k)
                magnitudes[k] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]);
            benchmark::DoNotOptimize(magnitudes[7]);
        });
        tapNs += nanoseconds([&] {
            analyzer.compute(tap, 0, bins, SpectrumWindow::BlackmanHarris);
            benchmark::DoNotOptimize(bins[100]);
        });
        samplesNs += nanoseconds([&] {
            analyzer.computeFromSamples(samples, bins, SpectrumWindow::BlackmanHarris);
            benchmark::DoNotOptimize(bins[100]);
        });
    }
    state.counters["bare_fft_us"] = bareNs / 1000.0 / double(state.iterations());
    state.counters["query_us"] = tapNs / 1000.0 / double(state.iterations());
    state.counters["vs_bare_fft"] = tapNs / bareNs;
    state.counters["samples_vs_bare_fft"] = samplesNs / bareNs;
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}
BENCHMARK(BM_SpectrumQueryVsBareFft)->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
});

}  // namespace
}  // namespace stagehand
