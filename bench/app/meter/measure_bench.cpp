// `stagehand measure` on a 10-minute 48 kHz mono file (pink-ish noise, 16-bit WAV) with every
// weighting and the one-third-octave bank, reported as a real-time factor; the same against a
// bare loop that reads the file and runs one three-section filter cascade over it, as a ratio;
// and the measuring core alone on the same signal in memory, without the file. The rates are per
// second of CPU time of the one thread.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/meter/biquad.h"
#include "app/meter/sound_level_meter.h"
#include "bench_noise.h"
#include "desktop/commands/measure_command.h"

namespace {

constexpr int kRate = 48000;
constexpr double kSeconds = 600;

const std::vector<float>& signal() {
    static const std::vector<float> samples =
        stagehand::bench::pinkishNoise(std::size_t(kRate * kSeconds), 3);
    return samples;
}

const std::filesystem::path& file() {
    static const std::filesystem::path path = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("stagehand-measure-bench-" + std::to_string(::getpid()) + ".wav");
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info);
        sf_writef_float(f, signal().data(), sf_count_t(signal().size()));
        sf_close(f);
        return p;
    }();
    return path;
}

void MeasureTenMinuteFile(benchmark::State& state) {
    stagehand::MeasureOptions options;
    options.file = file();
    std::string error;
    for (auto _ : state) {
        auto result = stagehand::measureFile(options, &error);
        if (!result) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(MeasureTenMinuteFile)->Unit(benchmark::kMillisecond)->MinTime(5);

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The least a measurement of the file can cost: read it with libsndfile in the blocks `measure`
// reads, and run every sample through three second-order sections in double precision.
double bareReadAndFilter(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return 0;
    std::array<stagehand::meter::Biquad, 3> sections{};
    for (auto& q : sections) q = {0.2, 0.4, 0.2, -0.5, 0.3};
    std::vector<float> block(4096);
    std::vector<double> x(block.size());
    double sum = 0;
    for (;;) {
        const auto n = std::size_t(sf_readf_float(f, block.data(), sf_count_t(block.size())));
        if (n == 0) break;
        std::copy_n(block.begin(), n, x.begin());
        for (auto& q : sections) q.run(x.data(), x.data(), n);
        sum += x[n - 1];
    }
    sf_close(f);
    return sum;
}

// `measure`'s core on the file and the bare loop on the same file, one after the other in each
// iteration; the counters give the ratio of their CPU times, the smallest and the median.
void BM_MeasureFile(benchmark::State& state) {
    stagehand::MeasureOptions options;
    options.file = file();
    std::string error;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        auto result = stagehand::measureFile(options, &error);
        const double t1 = threadSeconds();
        benchmark::DoNotOptimize(bareReadAndFilter(file()));
        const double t2 = threadSeconds();
        if (!result) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(result);
        ratios.push_back((t1 - t0) / (t2 - t1));
    }
    std::sort(ratios.begin(), ratios.end());
    if (ratios.empty()) return;
    state.counters["ratio_min"] = ratios.front();
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
}
BENCHMARK(BM_MeasureFile)->Unit(benchmark::kMillisecond)->Iterations(9);

void runCore(benchmark::State& state, const stagehand::meter::MeterSettings& settings) {
    const auto& x = signal();
    for (auto _ : state) {
        stagehand::meter::SoundLevelMeter meter(settings);
        for (std::size_t at = 0; at < x.size(); at += 4096)
            meter.process(
                std::span<const float>(x).subspan(at, std::min<std::size_t>(4096, x.size() - at)));
        benchmark::DoNotOptimize(meter.levels(stagehand::meter::Weighting::A));
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void CoreOnTenMinutesInMemory(benchmark::State& state) {
    stagehand::meter::MeterSettings settings;
    settings.sampleRate = kRate;
    runCore(state, settings);
}
BENCHMARK(CoreOnTenMinutesInMemory)->Unit(benchmark::kMillisecond)->MinTime(5);

// The same with a microphone correction (a measurement microphone's kind of curve).
void CoreOnTenMinutesWithMicCorrection(benchmark::State& state) {
    stagehand::meter::MeterSettings settings;
    settings.sampleRate = kRate;
    settings.micCorrection = *stagehand::meter::parseMicCorrection(
                                  "20 -2.5\n50 -0.5\n1000 0\n4000 1\n10000 3\n20000 -2\n")
                                  .correction;
    runCore(state, settings);
}
BENCHMARK(CoreOnTenMinutesWithMicCorrection)->Unit(benchmark::kMillisecond)->MinTime(5);

// The live meter's share of one 60 Hz frame: 800 samples at 48 kHz through the whole core.
void LiveFrameOf800Samples(benchmark::State& state) {
    const auto& x = signal();
    stagehand::meter::MeterSettings settings;
    settings.sampleRate = kRate;
    stagehand::meter::SoundLevelMeter meter(settings);
    std::size_t at = 0;
    for (auto _ : state) {
        meter.process(std::span<const float>(x).subspan(at, 800));
        at = (at + 800) % (x.size() - 800);
        benchmark::DoNotOptimize(meter.levels(stagehand::meter::Weighting::A));
    }
}
BENCHMARK(LiveFrameOf800Samples)->Unit(benchmark::kMicrosecond);

// A reference in the same run: one second-order section over the same ten minutes, so the
// figures above can be read as multiples of it on a busy machine.
void ReferenceOneSectionPass(benchmark::State& state) {
    const auto& x = signal();
    std::vector<double> in(x.begin(), x.end()), out(in.size());
    stagehand::meter::Biquad section{0.2, 0.4, 0.2, -0.5, 0.3};
    for (auto _ : state) {
        section.run(in.data(), out.data(), in.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_factor"] =
        benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ReferenceOneSectionPass)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
