// The meter screen's per-frame meter work: one 60 Hz frame of 48 kHz samples (800) through the
// live measurement (A, C and Z weighting, F and S, peaks, statistics, dose, the one-third-octave
// bank, the event limit and the histories each second), then what the screen reads for its
// figures; with and without the per-second log. The budget is 0.3 ms of CPU a frame. A
// reference in the same run: one second-order section over the same 800 samples.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "app/meter/biquad.h"
#include "app/meter/live_meter.h"
#include "bench_noise.h"

namespace {

using stagehand::meter::LiveMeter;
using stagehand::meter::Weighting;

constexpr int kRate = 48000;
constexpr std::size_t kFrame = kRate / 60;

// A minute of pink-ish noise, the frames taken from it in turn.
const std::vector<float>& signal() {
    static const std::vector<float> samples = stagehand::bench::pinkishNoise(kRate * 60, 5);
    return samples;
}

std::vector<float> history(300);

// One frame as the screen runs it: the samples in, then the figures out.
void frame(LiveMeter& live, std::size_t& at) {
    const auto& x = signal();
    live.process(std::span<const float>(x).subspan(at, kFrame));
    at = (at + kFrame) % (x.size() - kFrame);
    benchmark::DoNotOptimize(live.meter().levels(Weighting::A));
    benchmark::DoNotOptimize(live.meter().levels(Weighting::C));
    benchmark::DoNotOptimize(live.limitStatus());
    live.history(Weighting::A).levels(history, -100);
    benchmark::DoNotOptimize(history.data());
}

void MeterScreenFrame(benchmark::State& state) {
    LiveMeter live(kRate, 100, {});
    std::size_t at = 0;
    for (auto _ : state) frame(live, at);
}
BENCHMARK(MeterScreenFrame)->Unit(benchmark::kMicrosecond)->MinTime(2);

void MeterScreenFrameWhileLogging(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("stagehand-live-meter-bench-" + std::to_string(::getpid()) + ".csv");
    LiveMeter live(kRate, 100, {});
    std::string error;
    if (!live.startLog(file, stagehand::meter::MeasurementLog::Clock::now(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t at = 0;
    for (auto _ : state) frame(live, at);
    live.stopLog();
    std::filesystem::remove(file);
}
BENCHMARK(MeterScreenFrameWhileLogging)->Unit(benchmark::kMicrosecond)->MinTime(2);

// The reference: one double-precision section over a frame's samples.
void ReferenceSectionOverAFrame(benchmark::State& state) {
    const auto& x = signal();
    std::vector<double> in(x.begin(), x.begin() + kFrame), out(kFrame);
    stagehand::meter::Biquad section{0.2, 0.4, 0.2, -0.5, 0.3};
    for (auto _ : state) {
        section.run(in.data(), out.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(ReferenceSectionOverAFrame)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace
