// Cost of playing clips at another rate than the output's: eight looping mono voices of a
// 44.1 kHz clip rendered at 48 kHz through the real render path (the band-limited kernel), timed
// per voice per second of audio. In the same run and the same iterations, two references: the
// same voices with a 48 kHz clip (the same-rate path) and a plain linear interpolation of the
// 44.1 kHz clip (what the voices did before, alone, without mixing); the counters give the ratios.
// Run from a release build; repetitions give min and median.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "bench/support/min_statistic.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_source.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

constexpr int kOutputRate = 48000;
constexpr int kVoices = 8;

std::shared_ptr<SoundClip> noteClip(int rate) {
    std::vector<float> s(std::size_t(rate) * 10);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.1f * float(std::sin(2 * std::numbers::pi * 997.0 * double(i) / rate));
    return std::make_shared<SoundClip>("note", std::move(s), 1, rate);
}

// A world on the offline device with kVoices looping voices of one clip.
struct Voices {
    explicit Voices(int clipRate) {
        log::setConsoleEnabled(false);
        auto owned = std::make_unique<OfflineDevice>(kOutputRate, 512);
        device = owned.get();
        world.addService(std::make_unique<AudioSystem>(
            std::move(owned), std::make_unique<GeneratedCapture>(MicrophoneInput{})));
        auto clip = noteClip(clipRate);
        for (int v = 0; v < kVoices; ++v) {
            auto& s = world.createObject("Voice" + std::to_string(v)).add<SoundSource>();
            s.setClip(clip);
            s.setLoop(true);
            s.play();
        }
        device->renderFrames(kOutputRate);  // the commands applied, the gains settled
    }
    World world;
    OfflineDevice* device = nullptr;
};

// The linear interpolation the voices used to do, for one voice's second of audio.
float linearSecond(const std::vector<float>& clip, double step, double& cursor) {
    float sum = 0;
    const double length = double(clip.size());
    for (int f = 0; f < kOutputRate; ++f) {
        const auto i0 = static_cast<std::size_t>(cursor);
        const float frac = static_cast<float>(cursor - double(i0));
        const std::size_t i1 = i0 + 1 < clip.size() ? i0 + 1 : 0;
        sum += clip[i0] + frac * (clip[i1] - clip[i0]);
        cursor += step;
        if (cursor >= length) cursor = std::fmod(cursor, length);
    }
    return sum;
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_ResampledVoicePerSecond(benchmark::State& state) {
    Voices resampled(44100), sameRate(kOutputRate);
    const auto clip = noteClip(44100);
    const std::vector<float> samples(clip->data().samples,
                                     clip->data().samples + clip->data().frames);
    double cursor = 0;
    double timed = 0, sameRateTime = 0, linearTime = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        resampled.device->renderFrames(kOutputRate);
        const auto t1 = Clock::now();
        state.PauseTiming();
        const auto t2 = Clock::now();
        sameRate.device->renderFrames(kOutputRate);
        const auto t3 = Clock::now();
        for (int v = 0; v < kVoices; ++v)
            benchmark::DoNotOptimize(linearSecond(samples, 44100.0 / kOutputRate, cursor));
        const auto t4 = Clock::now();
        state.ResumeTiming();
        timed += seconds(t1 - t0);
        sameRateTime += seconds(t3 - t2);
        linearTime += seconds(t4 - t3);
    }
    const double n = double(state.iterations());
    state.counters["us_per_voice_s"] = 1e6 * timed / n / kVoices;
    state.counters["same_rate_us_per_voice_s"] = 1e6 * sameRateTime / n / kVoices;
    state.counters["linear_us_per_voice_s"] = 1e6 * linearTime / n / kVoices;
    state.counters["x_same_rate"] = timed / sameRateTime;
    state.counters["x_linear"] = timed / linearTime;
}
BENCHMARK(BM_ResampledVoicePerSecond)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

}  // namespace
}  // namespace stagehand
