// Benchmarks of immediate-mode drawing: 100,000 vertices a frame through the drawing context,
// into the recording backend (the context's own cost) and offscreen through OpenGL (the whole
// path to pixels). Main thread.
#include <benchmark/benchmark.h>

#include "backends/null/render/recording_backend.h"
#include "bench/support/offscreen_display.h"
#include "engine/render/draw_context.h"

namespace stagehand {
namespace {

constexpr int kVertices = 100000;

// A frame of 100,000 vertices: ribbons (triangle strips of 1,000 vertices) and quads in halves,
// each vertex with its own colour, under a moved matrix.
void drawFrame(DrawContext& context) {
    context.pushMatrix();
    context.multiplyMatrix(Mat4::translation({0.5f, 0.5f, 0}) * Mat4::scale({0.001f, 0.001f, 1}));
    for (int strip = 0; strip < kVertices / 2 / 1000; ++strip) {
        context.begin(PrimitiveKind::TriangleStrip);
        for (int i = 0; i < 1000; ++i) {
            auto f = static_cast<float>(i);
            context.color({f / 1000, 0.5f, 0.2f, 1});
            context.vertex(f, static_cast<float>(strip * 10 + (i & 1)), 0);
        }
        context.end();
    }
    context.begin(PrimitiveKind::Quads);
    for (int q = 0; q < kVertices / 2 / 4; ++q) {
        auto x = static_cast<float>(q % 100), y = static_cast<float>(q / 100);
        context.color({0.2f, 0.4f, x / 100, 1});
        context.vertex(x, y, 0);
        context.vertex(x + 0.8f, y, 0);
        context.vertex(x + 0.8f, y + 0.8f, 0);
        context.vertex(x, y + 0.8f, 0);
    }
    context.end();
    context.popMatrix();
    context.flush();
}

void BM_ImmediateVerticesRecording(benchmark::State& state) {
    RecordingBackend backend;
    backend.setKeepBatches(false);
    DrawContext context(backend);
    for (auto _ : state) {
        backend.beginFrame({540, 960});
        drawFrame(context);
        backend.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ImmediateVerticesRecording)->Unit(benchmark::kMillisecond);

void BM_ImmediateVerticesOpenGlOffscreen(benchmark::State& state) {
    std::optional<GlDisplay> display = openOffscreenDisplay(state);
    if (!display) return;
    timeOffscreenFrames(state, *display, Mat4::orthographic(0, 1, 0, 1, -1, 1), drawFrame);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_ImmediateVerticesOpenGlOffscreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace stagehand
