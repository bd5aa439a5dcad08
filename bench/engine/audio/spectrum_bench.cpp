// One spectrum query (2048 bins, Blackman-Harris, from a tap) against a bare FFTW transform of the
// same size (4096 real samples) in the same run; the query reports its time as a multiple of the
// bare transform's ("vs_bare_fft"). Run from a release build.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "engine/audio/realtime/sample_tap.h"
#include "engine/audio/spectrum_analyzer.h"

namespace stagehand {
namespace {

constexpr std::size_t kBins = 2048;
double gBareNanoseconds = 0;

// Runs the loop, and returns the mean time of one iteration in nanoseconds.
template <class Body>
double timed(benchmark::State& state, Body body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / double(state.iterations());
}

realtime::SampleTap& noisyTap() {
    static realtime::SampleTap tap;
    static bool filled = false;
    if (!filled) {
        std::vector<float> block(2 * 4096);
        std::uint32_t x = 12345;
        for (int b = 0; b < 8; ++b) {
            for (float& v : block) {
                x = x * 1664525u + 1013904223u;
                v = float(x >> 8) / float(1 << 24) - 0.5f;
            }
            tap.write(block.data(), 4096);
        }
        filled = true;
    }
    return tap;
}

void BareFftwTransform(benchmark::State& state) {
    const std::size_t n = 2 * kBins;
    float* in = fftwf_alloc_real(n);
    fftwf_complex* out = fftwf_alloc_complex(n / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(int(n), in, out, FFTW_ESTIMATE);
    for (std::size_t i = 0; i < n; ++i) in[i] = std::sin(0.01f * float(i));
    gBareNanoseconds = timed(state, [&] {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out[7][0]);
    });
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}
BENCHMARK(BareFftwTransform);

void SpectrumQueryFromTap(benchmark::State& state) {
    SpectrumAnalyzer analyzer;
    std::vector<float> bins(kBins);
    const realtime::SampleTap& tap = noisyTap();
    analyzer.prepare(kBins);
    analyzer.compute(tap, 0, bins, SpectrumWindow::BlackmanHarris);
    const double ns = timed(state, [&] {
        analyzer.compute(tap, 0, bins, SpectrumWindow::BlackmanHarris);
        benchmark::DoNotOptimize(bins[100]);
    });
    if (gBareNanoseconds > 0) state.counters["vs_bare_fft"] = ns / gBareNanoseconds;
}
BENCHMARK(SpectrumQueryFromTap);

// The same without reading the tap: the window, transform and magnitudes alone.
void SpectrumQueryFromSamples(benchmark::State& state) {
    SpectrumAnalyzer analyzer;
    std::vector<float> samples(2 * kBins), bins(kBins);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(0.01f * float(i));
    analyzer.computeFromSamples(samples, bins, SpectrumWindow::BlackmanHarris);
    const double ns = timed(state, [&] {
        analyzer.computeFromSamples(samples, bins, SpectrumWindow::BlackmanHarris);
        benchmark::DoNotOptimize(bins[100]);
    });
    if (gBareNanoseconds > 0) state.counters["vs_bare_fft"] = ns / gBareNanoseconds;
}
BENCHMARK(SpectrumQueryFromSamples);

}  // namespace
}  // namespace stagehand
