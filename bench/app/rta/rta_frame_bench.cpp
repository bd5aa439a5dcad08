// The measuring analyzer's frame at 1/24 octave: the analysis of one frame's 800 samples at
// 48 kHz (pink noise) with a spectrogram column coloured into its texture, and the real "RTA"
// screen's whole world step (a stand-in microphone captured, analysed, the graph with one stored
// trace drawn into the recording backend, or the spectrogram view). Reports time per frame and
// heap allocations per frame (counted on this thread, once running). The empty scene's step is
// the reference in the same binary. Main thread.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "allocation_counter.h"
#include "app/rta/rta_analysis.h"
#include "app/rta/rta_screen.h"
#include "app/rta/spectrogram.h"
#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "backends/null/render/recording_backend.h"
#include "bench/support/min_statistic.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/render/render_service.h"
#include "engine/ui/ui_system.h"
#include "scenes/rta/rta_scene.h"

namespace stagehand {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kFrameSamples = 800;
constexpr float kFrameSeconds = 1.0f / 60;

// Ten seconds of noise falling at 3 dB an octave (summed first-order filters).
std::vector<float> pinkNoise() {
    std::mt19937 random(7);
    std::normal_distribution<float> white(0, 0.05f);
    std::vector<float> x(std::size_t(10 * kRate));
    float b0 = 0, b1 = 0, b2 = 0;
    for (float& v : x) {
        const float w = white(random);
        b0 = 0.99765f * b0 + w * 0.0990460f;
        b1 = 0.96300f * b1 + w * 0.2965164f;
        b2 = 0.57000f * b2 + w * 1.0526913f;
        v = b0 + b1 + b2 + w * 0.1848f;
    }
    return x;
}

void countAllocations(benchmark::State& state, long allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}

void BM_RtaAnalysisFrame(benchmark::State& state) {
    const std::vector<float> noise = pinkNoise();
    rta::RtaAnalysis analysis(kRate, rta::BandResolution::TwentyFourth);
    rta::Spectrogram spectrogram(analysis.bands().size(), 600);
    std::vector<rta::Rgba> column(analysis.bands().size());
    std::vector<std::uint8_t> texture(4 * 600 * analysis.bands().size());
    std::size_t at = 0;
    auto frame = [&] {
        analysis.process(std::span<const float>(noise.data() + at, kFrameSamples));
        at = (at + kFrameSamples) % (noise.size() - kFrameSamples);
        spectrogram.push(analysis.levels());
        const std::size_t slot = spectrogram.newestSlot();
        spectrogram.colourSlot(slot, -110, -10, column);
        for (std::size_t b = 0; b < column.size(); ++b)
            std::memcpy(&texture[4 * (b * 600 + slot)], &column[b], 4);
    };
    for (int i = 0; i < 600; ++i) frame();  // every stage's window full, the buffers grown
    long allocations = 0;
    for (auto _ : state) {
        testing::CountAllocations counting;
        frame();
        allocations += counting.count();
    }
    countAllocations(state, allocations);
    benchmark::DoNotOptimize(texture.data());
}
BENCHMARK(BM_RtaAnalysisFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

struct ScreenWorld {
    ScreenWorld() {
        log::setConsoleEnabled(false);
        world.addService(std::make_unique<Platform>(DeviceType::Handheld, 1080, 1920));
        world.addService(std::make_unique<Input>());
        // Noise well below clipping: a first overload some seconds in would change the status
        // line (a real change of text, laid out anew) inside the timed frames.
        world.addService(
            std::make_unique<AudioSystem>(std::make_unique<OfflineDevice>(kRate, 512),
                                          std::make_unique<GeneratedCapture>(MicrophoneInput{
                                              MicrophoneInput::Kind::Noise, 0, 0.1f, {}})));
        world.addService(std::make_unique<UiSystem>());
        auto recording = std::make_unique<RecordingBackend>();
        recording->setKeepBatches(false);
        world.addService(std::make_unique<RenderService>(
            std::make_unique<FixedSizeSurface>(PixelSize{1080, 1920}), std::move(recording)));
        world.clock().fixedFrameSeconds = kFrameSeconds;
        world.scenes().add(kRtaSceneName, buildRtaScene);
        world.scenes().add("Empty", [](Scene&) {});
    }
    ~ScreenWorld() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrameSeconds);
    }
    World world;
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("stagehand-rta-bench-" + std::to_string(::getpid()));
};

// Arg 0: bars with one stored trace; 1: the spectrogram view.
void BM_RtaScreenFrame(benchmark::State& state) {
    ScreenWorld screen;
    screen.world.scenes().loadNow(kRtaSceneName);
    RtaScreen* rtaScreen = screen.world.findComponent<RtaScreen>();
    if (!rtaScreen) {
        state.SkipWithError("no RTA screen");
        return;
    }
    rtaScreen->traceFolder = screen.folder / "traces";
    rtaScreen->exportFolder = screen.folder;
    screen.frames(2);
    rtaScreen->setResolution(rta::BandResolution::TwentyFourth);
    screen.frames(60);
    rtaScreen->storeTrace();
    if (state.range(0) == 1) rtaScreen->setView(RtaScreen::View::Spectrogram);
    screen.frames(700);  // the slowest band's window full, the spectrogram ring turned over
    long allocations = 0;
    for (auto _ : state) {
        testing::CountAllocations counting;
        screen.world.step(kFrameSeconds);
        allocations += counting.count();
    }
    countAllocations(state, allocations);
    state.SetLabel(state.range(0) == 1 ? "spectrogram" : "bars and a trace");
    screen.world.scenes().unloadAll();
}
BENCHMARK(BM_RtaScreenFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

void BM_EmptyScreenFrame(benchmark::State& state) {
    ScreenWorld screen;
    screen.world.scenes().loadNow("Empty");
    screen.frames(30);
    long allocations = 0;
    for (auto _ : state) {
        testing::CountAllocations counting;
        screen.world.step(kFrameSeconds);
        allocations += counting.count();
    }
    countAllocations(state, allocations);
}
BENCHMARK(BM_EmptyScreenFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

}  // namespace
}  // namespace stagehand
