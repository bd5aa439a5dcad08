// The analyzer screen's own frame: the real "FFT" scene and one of its styles, with the
// microphone (a generated 1 kHz sine) captured, resampled to the 48 kHz output and measured, the
// spectrum read from the source's tap, filtered, fed to the levels and their drivers, the shapes
// rebuilt and the UI and world drawn into the recording backend (counting only, no GPU). One
// iteration is one 1/60 s world step. Reference in the same binary: the same world and services
// with an empty scene. Main thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/visuals/effects/scene_cycler.h"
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
#include "scenes/analyzer/analyzer_scenes.h"

namespace stagehand {
namespace {

constexpr float kFrameSeconds = 1.0f / 60;

struct ScreenWorld {
    ScreenWorld() {
        log::setConsoleEnabled(false);
        world.addService(std::make_unique<Platform>(DeviceType::Handheld, 1080, 1920));
        world.addService(std::make_unique<Input>());
        world.addService(
            std::make_unique<AudioSystem>(std::make_unique<OfflineDevice>(48000, 512),
                                          std::make_unique<GeneratedCapture>(MicrophoneInput{
                                              MicrophoneInput::Kind::Sine, 1000, 0.5f, {}})));
        world.addService(std::make_unique<UiSystem>());
        auto recording = std::make_unique<RecordingBackend>();
        recording->setKeepBatches(false);
        world.addService(std::make_unique<RenderService>(
            std::make_unique<FixedSizeSurface>(PixelSize{1080, 1920}), std::move(recording)));
        world.clock().fixedFrameSeconds = kFrameSeconds;
        registerAnalyzerScenes(world);
        world.scenes().add("Empty", [](Scene&) {});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrameSeconds);
    }
    World world;
};

void BM_AnalyzerScreenFrame(benchmark::State& state) {
    ScreenWorld screen;
    screen.world.scenes().loadNow(kAnalyzerSceneName);
    screen.frames(30);  // the first style loaded, the first readings taken
    SceneCycler* cycler = screen.world.findComponent<SceneCycler>();
    for (int i = 0; i < state.range(0) && cycler; ++i) {
        cycler->next();
        screen.frames(30);
    }
    screen.frames(120);  // particles and peaks at their steady level
    const char* style = kAnalyzerStyles[std::size_t(state.range(0))].name;
    if (!screen.world.scenes().isLoaded(style)) {
        state.SkipWithError("the style did not load");
        return;
    }
    for (auto _ : state) screen.world.step(kFrameSeconds);
    state.SetLabel(style);
    screen.world.scenes().unloadAll();
}
BENCHMARK(BM_AnalyzerScreenFrame)
    ->DenseRange(0, int(kAnalyzerStyles.size()) - 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

void BM_EmptyScreenFrame(benchmark::State& state) {
    ScreenWorld screen;
    screen.world.scenes().loadNow("Empty");
    screen.frames(30);
    for (auto _ : state) screen.world.step(kFrameSeconds);
}
BENCHMARK(BM_EmptyScreenFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", minStatistic);

}  // namespace
}  // namespace stagehand
