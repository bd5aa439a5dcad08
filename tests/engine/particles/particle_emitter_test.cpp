// Particle emitters: bursts and the steady rate, the oldest replaced when the pool is full,
// lifetimes and simulation speed in simulated time, directions, one batch of camera-facing quads,
// and no allocation per frame once the pool exists.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "allocation_counter.h"
#include "backends/null/render/recording_backend.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/camera.h"
#include "engine/render/draw_context.h"
#include "engine/render/material.h"
#include "world_fixture.h"

namespace stagehand::testing {
namespace {

constexpr float kStep = 0.125f;  // exact in binary, so ages add up exactly

class ParticleTest : public WorldTest {
  protected:
    ParticleTest() {
        world.clock().fixedFrameSeconds = kStep;
        scene = &loadNow("Particles");
    }
    ParticleEmitter& emitter(float rate = 0) {
        auto& e = scene->createRoot("Emitter").add<ParticleEmitter>();
        e.rate = rate;
        e.lifetime = 100;
        return e;
    }
    std::vector<Particle> particles(const ParticleEmitter& e) {
        std::vector<Particle> out;
        e.forEachParticle([&](const Particle& p) { out.push_back(p); });
        return out;
    }
    Scene* scene = nullptr;
};

TEST_F(ParticleTest, BurstsAddUpAndAFullPoolReplacesTheOldest) {
    ParticleEmitter& e = emitter();
    e.maxParticles = 4;
    e.startColor = {1, 0, 0, 1};
    e.emit(3);
    EXPECT_EQ(e.particleCount(), 3);
    e.startColor = {0, 1, 0, 1};
    e.emit(2);
    ASSERT_EQ(e.particleCount(), 4);
    std::vector<float> greens;
    for (const Particle& p : particles(e)) greens.push_back(p.color.g);
    EXPECT_EQ(greens, (std::vector<float>{0, 0, 1, 1}));  // the first red one made room
    e.emit(10);  // more than the pool: it holds the newest four
    EXPECT_EQ(e.particleCount(), 4);
}

TEST_F(ParticleTest, LifetimeAndRateRunInSimulatedTime) {
    struct Case {
        float simulationSpeed;
        int framesToLive;      // lifetime 1 s at 0.125 s frames
        int emittedIn8Frames;  // rate 8 per second
    };
    const Case cases[] = {{1, 8, 8}, {2, 4, 16}, {0.5f, 16, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.simulationSpeed);
        ParticleEmitter& burst = emitter();
        burst.lifetime = 1;
        burst.simulationSpeed = c.simulationSpeed;
        ParticleEmitter& steady = emitter(8);
        steady.simulationSpeed = c.simulationSpeed;
        steps(1);  // both start
        burst.emit(1);
        steps(c.framesToLive - 1);
        EXPECT_EQ(burst.particleCount(), 1);
        steps(1);
        EXPECT_EQ(burst.particleCount(), 0);
        steady.clear();
        steps(8);
        EXPECT_EQ(steady.particleCount(), c.emittedIn8Frames);
        world.destroyNow(burst.object());
        world.destroyNow(steady.object());
    }
}

TEST_F(ParticleTest, ParticlesMoveFromTheEmitterUnderGravity) {
    ParticleEmitter& e = emitter();
    e.object().setLocalPosition({1, 2, 3});
    e.object().setLocalRotation(Quat::fromAxisAngle({0, 0, 1}, -90));  // up turns to +x
    e.spreadAngle = 0;
    e.startSpeed = 4;
    e.gravity = {0, -8, 0};
    steps(1);
    e.emit(2);
    steps(4);
    // Velocity first, then position, each step: x moves at 4/s, y falls by 8 dt^2 (1+2+3+4).
    float dt = kStep;
    for (const Particle& p : particles(e)) {
        EXPECT_NEAR(p.position.x, 1 + 4 * 4 * dt, 1e-5f);
        EXPECT_NEAR(p.position.y, 2 - 8 * dt * dt * 10, 1e-5f);
        EXPECT_NEAR(p.position.z, 3, 1e-5f);
        EXPECT_NEAR(p.velocity.y, -8 * 4 * dt, 1e-5f);
    }
}

TEST_F(ParticleTest, DirectionsStayWithinTheSpread) {
    ParticleEmitter& e = emitter();
    e.spreadAngle = 30;
    e.startSpeed = 1;
    e.maxParticles = 500;
    steps(1);
    e.emit(500);
    float widest = 0;
    for (const Particle& p : particles(e)) {
        EXPECT_NEAR(p.velocity.length(), 1, 1e-5f);
        widest = std::max(widest, std::acos(std::min(1.0f, p.velocity.y)) * kRadToDeg);
    }
    EXPECT_LE(widest, 30.01f);
    EXPECT_GT(widest, 25);  // the cone is used, not just its axis
}

TEST_F(ParticleTest, LiveParticlesDrawAsOneBatchOfCameraFacingQuads) {
    ParticleEmitter& e = emitter();
    e.startSize = 0.5f;
    e.spreadAngle = 180;
    steps(1);
    e.emit(3);
    steps(1);
    auto& camera = scene->createRoot("Camera").add<Camera>();
    camera.projection = Projection::Perspective;
    camera.object().setLocalPosition({0, 0, -10});
    camera.object().setLocalRotation(Quat::fromAxisAngle({1, 1, 0}, 35));
    const Vec3 forward = camera.object().worldRotation().rotate(Vec3::forward());

    struct Case {
        std::shared_ptr<Material> material;
        BlendMode blend;
    };
    for (const Case& c :
         {Case{nullptr, BlendMode::Additive}, Case{Material::defaultBlended(), BlendMode::Alpha}}) {
        if (c.material) e.setSharedMaterial(c.material);
        RecordingBackend backend;
        DrawContext context(backend);
        context.setViewProjection(camera.viewProjection({800, 600}));
        e.draw(context);
        context.flush();
        ASSERT_EQ(backend.batches().size(), 1u);
        const RecordedBatch& batch = backend.batches()[0];
        EXPECT_EQ(batch.state.blend, c.blend);
        ASSERT_EQ(batch.primitives.size(), 1u);
        EXPECT_EQ(batch.primitives[0].kind, PrimitiveKind::Quads);
        ASSERT_EQ(batch.vertices.size(), 12u);
        for (std::size_t q = 0; q < 12; q += 4) {
            Vec3 a = batch.vertices[q].position, b = batch.vertices[q + 1].position,
                 d = batch.vertices[q + 3].position;
            EXPECT_NEAR(dot(b - a, forward), 0, 1e-4f);
            EXPECT_NEAR(dot(d - a, forward), 0, 1e-4f);
            EXPECT_NEAR((b - a).length(), 0.5f, 1e-4f);
        }
    }
}

TEST_F(ParticleTest, BadSettingsAreHarmless) {
    ParticleEmitter& none = emitter(100);
    none.maxParticles = 0;
    ParticleEmitter& huge = emitter();
    huge.maxParticles = 1 << 30;
    ParticleEmitter& frozen = emitter(100);
    frozen.simulationSpeed = std::nanf("");
    steps(3);
    none.emit(5);
    EXPECT_EQ(none.particleCount(), 0);
    EXPECT_TRUE(logs.contains("particles; keeping"));
    EXPECT_EQ(frozen.particleCount(), 0);
}

TEST(ParticleAllocations, NonePerFrameOnceThePoolExists) {
    World world;
    world.clock().fixedFrameSeconds = 1.0f / 60;
    world.scenes().add("S", [](Scene& s) {
        auto& e = s.createRoot("Sparks").add<ParticleEmitter>();
        e.rate = 600;
        e.lifetime = 0.5f;
        e.maxParticles = 200;  // full after a third of a second: the oldest are replaced
        e.gravity = {0, -9.8f, 0};
        e.spreadAngle = 60;
    });
    world.scenes().loadNow("S");
    auto* e = world.findComponent<ParticleEmitter>();
    RecordingBackend backend;
    backend.setKeepBatches(false);
    DrawContext context(backend);
    auto frame = [&] {
        world.step(0);
        e->emit(3);
        e->draw(context);
        context.flush();
    };
    for (int i = 0; i < 60; ++i) frame();  // the pool and the drawing buffers reach their size
    ASSERT_GT(e->particleCount(), 100);
    resetCountedAllocations();
    countAllocationsOnThisThread(true);
    for (int i = 0; i < 300; ++i) frame();
    countAllocationsOnThisThread(false);
    EXPECT_EQ(countedAllocations(), 0);
    world.scenes().unloadAll();
}

}  // namespace
}  // namespace stagehand::testing
