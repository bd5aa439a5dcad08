// Benchmarks of particle emitters: 10,000 live particles per frame, simulated, turned into the
// draw list (camera-facing quads through the drawing context into the recording backend), and
// both together. The reference is the bare drawing context fed the same number of fixed quads.
// Main thread.
#include <benchmark/benchmark.h>

#include "backends/null/render/recording_backend.h"
#include "engine/core/world.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"

namespace stagehand {
namespace {

// Each benchmark builds its own world or drawing context before its timed loop, so that only
// simulating, drawing or both are measured. One particle count serves as the emitter's capacity,
// the size of the single burst, the number of reference quads and the items reported per
// iteration, which keeps the items-per-second figures comparable. A change to it reaches all of
// these at once.
constexpr int kParticles = 10000;

struct Setup {
    World world;
    ParticleEmitter* emitter = nullptr;
    Mat4 viewProjection;
    Setup() {
        world.scenes().add("S", [](Scene& s) {
            auto& e = s.createRoot("Sparks").add<ParticleEmitter>();
            e.maxParticles = kParticles;
            // A lifetime of 1e6 at 1/60 per step lasts 60 million steps, and with the rate at zero
            // the burst below is the whole population, so the load stays constant.
            e.lifetime = 1e6f;
            e.rate = 0;
            e.spreadAngle = 90;
            e.gravity = {0, -9.8f, 0};
            auto& camera = s.createRoot("Camera").add<Camera>();
            camera.projection = Projection::Perspective;
            camera.object().setLocalPosition({0, 0, -20});
        });
        world.scenes().loadNow("S");
        world.step(1.0f / 60);
        emitter = world.findComponent<ParticleEmitter>();
        emitter->emit(kParticles);
        // Taken once here, so the camera's matrix work stays out of the timed loops.
        viewProjection = world.findComponent<Camera>()->viewProjection({1080, 1920});
    }
    // Runs before the members are destroyed, so the scene goes while the world is still whole; the
    // emitter pointer must not be used after this.
    ~Setup() { world.scenes().unloadAll(); }
};

void drawOnce(ParticleEmitter& e, DrawContext& context, const Mat4& viewProjection) {
    context.setViewProjection(viewProjection);
    e.draw(context);
    // Flushing here keeps the submission of the batches inside the timed iteration.
    context.flush();
}

void BM_ParticlesSimulate(benchmark::State& state) {
    Setup s;
    // Calls the emitter directly, without a world step, and the particles carry their state from
    // one iteration to the next.
    for (auto _ : state) s.emitter->simulate(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesSimulate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesDrawList(benchmark::State& state) {
    Setup s;
    RecordingBackend backend;
    backend.setKeepBatches(false);
    DrawContext context(backend);
    // Nothing simulates between iterations, so the same particle positions are drawn each time.
    for (auto _ : state) drawOnce(*s.emitter, context, s.viewProjection);
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesDrawList)->Unit(benchmark::kMicrosecond);

void BM_ParticlesSimulateAndDraw(benchmark::State& state) {
    Setup s;
    RecordingBackend backend;
    backend.setKeepBatches(false);
    DrawContext context(backend);
    for (auto _ : state) {
        s.emitter->simulate(1.0f / 60);
        drawOnce(*s.emitter, context, s.viewProjection);
    }
    // With fewer particles the reported items would overstate the work, so the run is marked as an
    // error.
    if (s.emitter->particleCount() != kParticles) state.SkipWithError("particles were lost");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticlesSimulateAndDraw)->Unit(benchmark::kMicrosecond);

// Reference: the same number of fixed quads straight into the context.
void BM_FixedQuadsReference(benchmark::State& state) {
    RecordingBackend backend;
    backend.setKeepBatches(false);
    DrawContext context(backend);
    for (auto _ : state) {
        context.begin(PrimitiveKind::Quads);
        for (int i = 0; i < kParticles; ++i) {
            // Lays the quads out as a 100 by 100 grid; i = 250 gives x = 50, y = 2.
            auto x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
            context.color({1, 1, 1, 1});
            context.texCoord({0, 0});
            context.vertex(x, y, 0);
            context.texCoord({1, 0});
            context.vertex(x + 1, y, 0);
            context.texCoord({1, 1});
            context.vertex(x + 1, y + 1, 0);
            context.texCoord({0, 1});
            context.vertex(x, y + 1, 0);
        }
        context.end();
        context.flush();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_FixedQuadsReference)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace stagehand
