// Cost of one analyzer frame of the spectrum engine: one spectrum source reading a 2048-bin
// spectrum of a playing sine from the audio system, one filter, and N levels each with a scale
// driver, run as the world runs them (per-frame updates, then the after-update step). Reports
// microseconds per frame and heap allocations per frame (counted on this thread). The spectrum
// query alone is the reference in the same binary. Single-threaded, on the offline device.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "allocation_counter.h"
#include "app/spectrum/level.h"
#include "app/spectrum/transform_drivers.h"
#include "backends/null/audio/generated_capture.h"
#include "backends/null/audio/offline_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace {

using namespace stagehand;

constexpr int kRate = 48000;
constexpr float kFrameSeconds = 1.0f / 64.0f;

// A world with the audio system, a looping 1 kHz sine and the spectrum chain.
struct AnalyzerWorld {
    explicit AnalyzerWorld(int levels) {
        log::setConsoleEnabled(false);
        audio = &world.addService(
            std::make_unique<AudioSystem>(std::make_unique<OfflineDevice>(kRate, 512),
                                          std::make_unique<GeneratedCapture>(MicrophoneInput{
                                              MicrophoneInput::Kind::Silence, 0, 0, {}})));
        std::vector<float> samples(static_cast<std::size_t>(kRate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * float(std::sin(2 * std::numbers::pi * 1000.0 * double(i) / kRate));
        SceneObject& player = world.createObject("Sine");
        sine = &player.add<SoundSource>();
        sine->setClip(std::make_shared<SoundClip>("sine", std::move(samples), 1, kRate));
        sine->setLoop(true);
        sine->play();

        SceneObject& root = world.createObject("Analyzer");
        source = &root.add<SpectrumSource>();
        source->peaksProfile = std::make_shared<PeaksProfile>();
        source->audioSource = sine;
        root.add<SpectrumFilter>();
        for (int i = 0; i < levels; ++i) {
            SceneObject& bar = world.createObject("Bar", &root);
            bar.add<Level>().linearizedFrequency = float(i) / float(std::max(levels - 1, 1));
            bar.add<ScaleDriver>();
        }
        for (const auto& c : root.components()) components.push_back(c.get());
        for (const auto& bar : root.children())
            for (const auto& c : bar->components()) components.push_back(c.get());
        // Buffers, the spectrum plan and every link exist after the first frames.
        for (int i = 0; i < 10; ++i) world.step(kFrameSeconds);
    }
    // The spectrum engine's part of one frame.
    void frame() {
        for (Component* c : components) c->onFrame();
        for (Component* c : components) c->onAfterFrame();
    }

    World world;
    AudioSystem* audio = nullptr;
    SoundSource* sine = nullptr;
    SpectrumSource* source = nullptr;
    std::vector<Component*> components;
};

void BM_AnalyzerFrame(benchmark::State& state) {
    AnalyzerWorld analyzer(int(state.range(0)));
    long allocations = 0;
    for (auto _ : state) {
        stagehand::testing::CountAllocations counting;
        analyzer.frame();
        allocations += counting.count();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
    benchmark::DoNotOptimize(analyzer.source->levels.data());
}
BENCHMARK(BM_AnalyzerFrame)->Arg(1000)->Arg(0)->Unit(benchmark::kMicrosecond);

// The whole world's frame around it (audio rendering, services, every phase), for scale.
void BM_WorldFrame(benchmark::State& state) {
    AnalyzerWorld analyzer(int(state.range(0)));
    long allocations = 0;
    for (auto _ : state) {
        stagehand::testing::CountAllocations counting;
        analyzer.world.step(kFrameSeconds);
        allocations += counting.count();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(double(allocations) / double(state.iterations()));
}
BENCHMARK(BM_WorldFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The reference: the 2048-bin spectrum query of the same source, alone.
void BM_SpectrumQuery(benchmark::State& state) {
    AnalyzerWorld analyzer(0);
    std::vector<float> bins(2048);
    for (auto _ : state) {
        analyzer.sine->spectrum(bins, 0, SpectrumWindow::Hamming);
        benchmark::DoNotOptimize(bins.data());
    }
}
BENCHMARK(BM_SpectrumQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
