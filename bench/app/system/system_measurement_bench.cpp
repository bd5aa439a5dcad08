// Cost of the system measurement's work: one transfer-function frame (two 16,384-point FFTs at
// 75 % overlap, counted averaging, 1/24-octave smoothing, coherence) with its heap allocations
// counted on this thread; the room convolution of a 2 s response per second of audio (as a
// share of one core: the time per second of 48 kHz audio); the impulse response and decay
// figures of a 10 s sweep (with the sweep's inverse filter made beforehand, as when the sweep
// starts playing, and made afresh). Single-threaded.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "app/system/decay_analysis.h"
#include "app/system/log_sweep.h"
#include "app/system/room_convolver.h"
#include "app/system/transfer_function.h"
#include "bench/support/min_statistic.h"

namespace {

using namespace stagehand;
using namespace stagehand::system;

constexpr int kRate = 48000;

std::vector<float> noise(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> gauss(0.0f, 0.1f);
    std::vector<float> out(count);
    for (float& v : out) v = gauss(random);
    return out;
}

void transferFunctionFrame(benchmark::State& state) {
    constexpr int kFft = 16384;
    TransferFunction tf(kFft, kRate);
    tf.setAveraging(Averaging::Count, 16);
    tf.setSmoothing(Smoothing::Octave24);
    const auto x = noise(std::size_t(kFft) * 4, 1), y = noise(std::size_t(kFft) * 4, 2);
    std::size_t at = 0;
    const auto hop = std::size_t(tf.hop());
    // Fill the history and the averages first.
    tf.write(x.data(), y.data(), x.size());
    long allocations = 0;
    for (auto _ : state) {
        testing::CountAllocations count;
        tf.write(x.data() + at, y.data() + at, hop);
        tf.update();
        allocations += count.count();
        benchmark::DoNotOptimize(tf.magnitudeDb().data());
        at = (at + hop) % (x.size() - hop);
    }
    state.counters["allocations_per_frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(transferFunctionFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

void roomConvolutionSecond(benchmark::State& state) {
    const auto ir = noise(std::size_t(2 * kRate), 3);
    RoomConvolver convolver(ir);
    const auto in = noise(std::size_t(kRate), 4);
    std::vector<float> out(512);
    for (auto _ : state) {
        // One second of audio in 512-sample device blocks.
        for (std::size_t at = 0; at + 512 <= in.size(); at += 512)
            convolver.process(in.data() + at, out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(roomConvolutionSecond)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

void sweepImpulseResponseAndDecay(benchmark::State& state) {
    SweepSettings settings;
    settings.seconds = 10;
    const LogSweep sweep(settings, kRate);
    std::vector<float> recording = sweep.samples();
    recording.resize(recording.size() + std::size_t(2 * kRate), 0.0f);
    const auto irLength = std::int64_t(2 * kRate);
    sweep.impulseResponse(recording, irLength);  // the filter's spectrum, made once per sweep
    for (auto _ : state) {
        const auto response = sweep.impulseResponse(recording, irLength);
        const auto figures = analyseDecay(response.ir, kRate);
        benchmark::DoNotOptimize(figures.data());
    }
}
BENCHMARK(sweepImpulseResponseAndDecay)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

// The same with the sweep's inverse filter made afresh each time (its first analysis).
void sweepImpulseResponseAndDecayFirstTime(benchmark::State& state) {
    SweepSettings settings;
    settings.seconds = 10;
    std::vector<float> recording = LogSweep(settings, kRate).samples();
    recording.resize(recording.size() + std::size_t(2 * kRate), 0.0f);
    for (auto _ : state) {
        const LogSweep sweep(settings, kRate);
        const auto response = sweep.impulseResponse(recording, std::int64_t(2 * kRate));
        const auto figures = analyseDecay(response.ir, kRate);
        benchmark::DoNotOptimize(figures.data());
    }
}
BENCHMARK(sweepImpulseResponseAndDecayFirstTime)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

}  // namespace
