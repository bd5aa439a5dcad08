// Benchmark of a whole analyzer frame: a vector ring of 128 levels and a segmented grid of
// 31 x 16 level objects, each segment a quad with a colour and a scale driver, fed by 31 bands
// that change every frame. One iteration is one world step: updates (drivers), after-update
// (levels) and rendering (the grid's quads through the camera, the ring after it). Into the
// recording backend (the app's and engine's CPU cost) and offscreen through OpenGL on this
// machine's renderer (the whole path to pixels). Main thread.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/spectrum/color_driver.h"
#include "app/spectrum/spectrum_filter.h"
#include "app/spectrum/spectrum_source.h"
#include "app/spectrum/transform_drivers.h"
#include "app/visuals/spectrum_builder.h"
#include "backends/null/render/recording_backend.h"
#include "bench/support/offscreen_display.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_service.h"

namespace stagehand {
namespace {

constexpr int kBands = 31;

SpectrumSource& buildAnalyzer(World& world) {
    SceneObject& cameraObject = world.createObject("Camera");
    cameraObject.setLocalPosition({0, 0, -10});
    cameraObject.add<Camera>().orthographicSize = 20;

    SceneObject& analyzer = world.createObject("Analyzer");
    auto& source = analyzer.add<SpectrumSource>();
    source.levels.assign(kBands, 0);
    analyzer.add<SpectrumFilter>();

    SceneObject& holders = world.createObject("Templates");
    holders.setActive(false);
    auto& ringColours = world.createObject("Ring colours", &holders).add<ColorDriver>();
    ringColours.colorMode = ColorMode::Frequency;
    ringColours.SetColorSpectrum();

    SceneObject& ringObject = world.createObject("Ring", &analyzer);
    ringObject.setLocalPosition({0, 10, 0});
    auto& ring = ringObject.add<SpectrumBuilder>();
    ring.shape = ShapeMode::Circle;
    ring.segmentMode = SegmentMode::Vector;
    ring.numColumns = 128;
    ring.spacingMode = SpacingMode::Divided;
    ring.layoutSize = {12, 12};
    ring.levelSize = {1, 0.5f, 1};
    ring.travel = 3;
    ring.colorDriver = Ref<ColorDriver>(&ringColours);
    ring.vectorMaterial = Material::defaultAdditive();
    ring.Build();

    SceneObject& segment = world.createObject("Segment", &holders);
    segment.add<MeshRenderer>(BuiltInShape::Quad).setSharedMaterial(Material::defaultOpaque());
    auto& colours = segment.add<ColorDriver>();
    colours.stationaryToggle = true;
    colours.SetColorSpectrum();
    segment.add<ScaleDriver>().travel = {0.5f, 0, 0};

    SceneObject& gridObject = world.createObject("Grid", &analyzer);
    gridObject.setLocalPosition({0, -8, 0});
    auto& grid = gridObject.add<SpectrumBuilder>();
    grid.shape = ShapeMode::SegmentedLevels;
    grid.numColumns = kBands;
    grid.numRows = 16;
    grid.levelSize = {0.9f, 0.4f, 1};
    grid.levelSpacing = {0.1f, 0.1f};
    grid.levelInstanceList = {Ref<SceneObject>(&segment)};
    grid.Build();
    return source;
}

void runFrames(benchmark::State& state, World& world) {
    SpectrumSource& source = buildAnalyzer(world);
    world.clock().fixedFrameSeconds = 1.0f / 60;
    int frame = 0;
    auto feed = [&] {
        for (int b = 0; b < kBands; ++b)
            source.levels[static_cast<std::size_t>(b)] =
                0.5f +
                0.5f * std::sin(0.1f * static_cast<float>(frame) + 0.3f * static_cast<float>(b));
        ++frame;
    };
    for (int i = 0; i < 3; ++i) {  // starts, the ring's shape, first colours
        feed();
        world.step(1.0f / 60);
    }
    for (auto _ : state) {
        feed();
        world.step(1.0f / 60);
    }
    world.scenes().unloadAll();
}

void BM_AnalyzerFrameRecording(benchmark::State& state) {
    World world;
    auto recording = std::make_unique<RecordingBackend>();
    recording->setKeepBatches(false);
    world.addService(std::make_unique<RenderService>(
        std::make_unique<FixedSizeSurface>(PixelSize{1080, 1920}), std::move(recording)));
    runFrames(state, world);
}
BENCHMARK(BM_AnalyzerFrameRecording)->Unit(benchmark::kMillisecond);

void BM_AnalyzerFrameOpenGlOffscreen(benchmark::State& state) {
    std::optional<GlDisplay> display = openOffscreenDisplay(state);
    if (!display) return;
    World world;
    world.addService(
        std::make_unique<RenderService>(std::move(display->window), std::move(display->backend)));
    runFrames(state, world);
}
BENCHMARK(BM_AnalyzerFrameOpenGlOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace stagehand
