// Benchmarks of the vector primitives: a ribbon along 64 points (631 steps) and a band around a
// ring of 65 points (640 steps), 10 steps per span as the vector shapes draw them. Each is timed
// into the recording backend (the drawing code and the context) and offscreen through OpenGL
// (the whole path to pixels). The reference is the same number of vertices emitted directly.
// Main thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/visuals/draw_gl.h"
#include "backends/null/render/recording_backend.h"
#include "bench/support/offscreen_display.h"
#include "engine/render/draw_context.h"

namespace stagehand {
namespace {

struct Shapes {
    std::vector<Vec3> line, ring;
    std::vector<Color> lineColors, ringOuter, ringInner;

    Shapes() {
        for (int i = 0; i < 64; ++i) {
            const auto f = static_cast<float>(i);
            line.push_back({f / 32 - 1, 0.3f * std::sin(f * 0.4f), 0});
            lineColors.push_back({f / 63, 0.5f, 0.2f, 1});
        }
        for (int i = 0; i <= 64; ++i) {
            const float angle = 2 * kPi * static_cast<float>(i) / 64 + kPi / 2;
            const float r = 0.6f + 0.1f * std::sin(static_cast<float>(i) * 0.7f);
            ring.push_back({r * std::cos(angle), r * std::sin(angle), 0});
            ringOuter.push_back({1, 0.5f, 0, 1});
            ringInner.push_back({0.1f, 0.1f, 0.1f, 1});
        }
        ring.back() = ring.front();
    }
};

const Shapes& shapes() {
    static const Shapes s;
    return s;
}

void drawRibbon(DrawContext& context) {
    const Shapes& s = shapes();
    DrawGL::CurveVector(s.line, s.lineColors, 0.05f, 10, false, InterpolationMode::Curve);
    context.flush();
}

void drawRing(DrawContext& context) {
    const Shapes& s = shapes();
    DrawGL::RingVector(s.ring, s.ringOuter, s.ringInner, 0.1f, 10, false, 0,
                       InterpolationMode::Curve);
    context.flush();
}

// The reference: the same 631 pairs emitted straight into the context, with no spline work.
void drawRawStrip(DrawContext& context) {
    context.begin(PrimitiveKind::TriangleStrip);
    for (int i = 0; i <= 630; ++i) {
        const auto f = static_cast<float>(i) / 630;
        context.color({f, 0.5f, 0.2f, 1});
        context.vertex(f * 2 - 1, -0.025f, 0);
        context.vertex(f * 2 - 1, 0.025f, 0);
    }
    context.end();
    context.flush();
}

void recording(benchmark::State& state, void (*drawShape)(DrawContext&)) {
    RecordingBackend backend;
    backend.setKeepBatches(false);
    DrawContext context(backend);
    DrawContext::Scope scope(context);
    for (auto _ : state) {
        backend.beginFrame({1080, 1920});
        drawShape(context);
        backend.endFrame();
    }
}

void openGlOffscreen(benchmark::State& state, void (*drawShape)(DrawContext&)) {
    std::optional<GlDisplay> display = openOffscreenDisplay(state);
    if (!display) return;
    timeOffscreenFrames(state, *display, Mat4::orthographic(-1, 1, -1, 1, -1, 1), drawShape);
}

void BM_CurveVector64Recording(benchmark::State& state) {
    recording(state, drawRibbon);
}
void BM_RingVector65Recording(benchmark::State& state) {
    recording(state, drawRing);
}
void BM_RawStrip631Recording(benchmark::State& state) {
    recording(state, drawRawStrip);
}
void BM_CurveVector64OpenGlOffscreen(benchmark::State& state) {
    openGlOffscreen(state, drawRibbon);
}
void BM_RingVector65OpenGlOffscreen(benchmark::State& state) {
    openGlOffscreen(state, drawRing);
}
BENCHMARK(BM_CurveVector64Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingVector65Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawStrip631Recording)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CurveVector64OpenGlOffscreen)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RingVector65OpenGlOffscreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace stagehand
