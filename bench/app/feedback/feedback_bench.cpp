// The feedback finder's and the ringing trainer's costs. The detector's frame: 800 new samples and
// one 8,192-point analysis of pink noise with a howl growing in it, with heap allocations counted
// on this thread (none are expected). The trainer's console: a second of the vocal strip with its
// loop through the room, untouched and with all six notches set, below its margin and howling,
// as a real-time factor (seconds of signal per second of work); and the whole mixer trainer's
// render with it, as the audio thread plays it: the three stems through their channel groups and
// the vocal mic's loop howling through all six notches, on the offline device. Single-threaded.
// Repetitions report min and median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "allocation_counter.h"
#include "app/feedback/feedback_detector.h"
#include "app/feedback/feedback_loop.h"
#include "app/feedback/vocal_mic_insert.h"
#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "bench/support/min_statistic.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/realtime/pink_noise.h"
#include "engine/audio/sound_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/resources/resources.h"
#include "tests/engine/audio/trainer_load.h"

namespace {

using namespace stagehand;

constexpr int kRate = 48000;
constexpr std::size_t kBlock = 512;  // an audio device's buffer

void BM_DetectorFrame(benchmark::State& state) {
    // Ten seconds of signal, taken 800 samples at a time round and round.
    std::vector<float> signal(std::size_t(10 * kRate));
    realtime::PinkNoise noise(3);
    noise.fill(signal, 0.05f);
    for (std::size_t n = 0; n < signal.size(); ++n)
        signal[n] += 0.1f * float(std::sin(2 * std::numbers::pi * 1234.5 * double(n) / kRate));
    FeedbackDetector detector(kRate);
    detector.process(signal);  // every track and candidate slot in use once
    std::size_t at = 0;
    long allocations = 0;
    for (auto _ : state) {
        stagehand::testing::CountAllocations counting;
        detector.process(std::span<const float>(signal).subspan(at, FeedbackDetector::kHop));
        allocations += counting.count();
        at = (at + FeedbackDetector::kHop) % (signal.size() - FeedbackDetector::kHop);
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    benchmark::DoNotOptimize(detector.candidates().data());
}
BENCHMARK(BM_DetectorFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

// Arguments: the number of notches set (0 or 6), and whether the loop howls (its fader 1 dB over
// the margin, the limiter at work all the time) or not (3 dB under it: the trainer's usual state).
void BM_ConsoleWithLoop(benchmark::State& state) {
    // This room's loop reaches 1 at a fader of -3.7 dB; the notches are away from its ring.
    FeedbackLoop loop(drawRoom(2, kRate));
    for (std::size_t i = 0; i < std::size_t(state.range(0)); ++i)
        loop.strip().setNotch(i, {true, 1000.0 + 300.0 * double(i), -6, 20});
    loop.setFader(state.range(1) ? -2.7f : -6.7f);
    const auto second = std::size_t(kRate);
    std::vector<float> source(second), out(second);
    realtime::PinkNoise noise(5);
    noise.fill(source, 0.1f);
    long allocations = 0;
    for (auto _ : state) {
        stagehand::testing::CountAllocations counting;
        for (std::size_t at = 0; at < second; at += kBlock) {
            const std::size_t n = std::min(kBlock, second - at);
            loop.process(std::span<const float>(source).subspan(at, n),
                         std::span<float>(out).subspan(at, n));
        }
        allocations += counting.count();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["x real time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs/s"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_ConsoleWithLoop)
    ->Args({0, 0})
    ->Args({6, 0})
    ->Args({0, 1})
    ->Args({6, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

void BM_TrainerConsoleWithVocalMic(benchmark::State& state) {
    resources::setRoot(STAGEHAND_RESOURCE_DIR);
    World world;
    auto device = std::make_unique<OfflineDevice>(kRate, 512);
    OfflineDevice& offline = *device;
    AudioSystem& system = world.addService(std::make_unique<AudioSystem>(
        std::move(device), std::make_unique<GeneratedCapture>(MicrophoneInput{})));
    if (!system.loadMixer("Mixers/Trainer")) {
        state.SkipWithError("no trainer layout");
        return;
    }
    const double bases[] = {110, 220, 330};
    for (int ch = 1; ch <= 3; ++ch) {
        const std::string n = "CH" + std::to_string(ch);
        stagehand::testing::setTrainerChannel(system.mixer(), ch);
        auto& s = world.createObject(n).add<SoundSource>();
        s.setClip(stagehand::testing::trainerStem(bases[ch - 1], 10 * kRate));  // ten seconds
        s.setOutputGroup(n);
        s.setLoop(true);
        s.play();
    }
    // The same room and settings as the howling six-notch console above.
    auto mic = std::make_shared<VocalMicInsert>(drawRoom(2, kRate));
    for (std::size_t i = 0; i < StripEq::kNotches; ++i)
        mic->setNotch(i, {true, 1000.0 + 300.0 * double(i), -6, 20});
    mic->setFader(-2.7f);
    world.createObject("Vocal mic").add<SoundSource>().setInsert(mic);
    offline.renderFrames(kRate);                       // settled, and howling
    for (auto _ : state) offline.renderFrames(kRate);  // one second of audio
    state.counters["x real time"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TrainerConsoleWithVocalMic)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

}  // namespace
