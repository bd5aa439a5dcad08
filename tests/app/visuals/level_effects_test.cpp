// The level handlers (simulation speed, emission, spawning, the wobble) and the plain utilities
// (self-destruct, steady motion, look-at), each with missing links. Handlers get their level
// through a driver's per-frame cache, except the last test, which runs the whole chain from a
// level through an event driver.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "app/spectrum/event_driver.h"
#include "app/visuals/effects/earthquake.h"
#include "app/visuals/effects/emission_handler.h"
#include "app/visuals/effects/look_at.h"
#include "app/visuals/effects/self_destruct.h"
#include "app/visuals/effects/simulation_speed.h"
#include "app/visuals/effects/spawn_handler.h"
#include "app/visuals/effects/translate_local_motion.h"
#include "engine/particles/particle_emitter.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "spectrum_chain.h"

namespace stagehand::testing {
namespace {

// The default tolerance suits values reached in a few operations; callers that add up many float
// steps pass a wider one.
void expectVec(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The driver sits on an object of its own with no level feeding it, so the handlers can be called
// directly with chosen values.
class LevelEffectsTest : public WorldTest {
  protected:
    LevelEffectsTest() : driver(world.createObject("Driver").add<EventDriver>()) {}

    // The driver reports this level vector (and its y as the scalar) until the frame ends.
    PropertyDriver& at(Vec3 vector) {
        // Clearing both update flags marks the cached values as current, so the driver hands this
        // vector out instead of working out a new one. Call at() again for each OnLevel that
        // follows a step, since a new frame may refresh the cache.
        driver.scaledLevel = vector;
        driver.updateLevelVector = false;
        driver.updateLevelScalar = false;
        return driver;
    }
    // The scalar goes into y, because that is the component the driver reports as its scalar
    // level.
    PropertyDriver& at(float scalar) { return at(Vec3{0, scalar, 0}); }

    EventDriver& driver;
};

TEST_F(LevelEffectsTest, SimulationSpeedIsOnePlusTheLevel) {
    auto& object = world.createObject("Sparks");
    auto& emitter = object.add<ParticleEmitter>();
    auto& speed = object.add<SimulationSpeed>();
    auto& lonely = world.createObject("NoEmitter").add<SimulationSpeed>();
    // The step lets the components start, which is when SimulationSpeed looks for an emitter on
    // its own object. The one without an emitter keeps an empty link and must still accept levels.
    steps(1);
    ASSERT_EQ(speed.ps.get(), &emitter);
    EXPECT_EQ(lonely.ps.get(), nullptr);

    // A level of 0 means normal speed, not a standstill, and levels above 1 aren't capped: 3 gives
    // 4.
    const struct { float level, expected; } cases[] = {{0.5f, 1.5f}, {0, 1}, {1, 2}, {3, 4}};
    for (const auto& c : cases) {
        speed.OnLevel(at(c.level));
        lonely.OnLevel(at(c.level));
        EXPECT_FLOAT_EQ(emitter.simulationSpeed, c.expected) << c.level;
    }
    // The emitter goes: the handler does nothing from then on.
    world.destroyNow(emitter);
    // The link empties itself when the emitter is destroyed, so this call passes if it simply
    // returns. The local emitter reference is dangling by now and must not be read.
    speed.OnLevel(at(0.5f));
}

TEST_F(LevelEffectsTest, EmissionScalesAllFourChannelsOnTheRenderersOwnMaterial) {
    auto shared = std::make_shared<Material>();
    auto& object = world.createObject("Speaker");
    auto& renderer = object.add<MeshRenderer>();
    // The material has to be in place before the step below, because the handler picks it up when
    // it starts.
    renderer.setSharedMaterial(shared);
    auto& glow = object.add<EmissionHandler>();
    glow.emissionColor = {1, 0.5f, 0, 1};
    steps(1);
    ASSERT_TRUE(glow.material);
    // The handler must work on the renderer's own instance. Writing to the shared material would
    // tint every other renderer that uses it, which the last check of this test rules out.
    EXPECT_EQ(glow.material, renderer.material());
    EXPECT_NE(glow.material, shared);
    EXPECT_EQ(glow.emissionColorID, Material::propertyId("_EmissionColor"));

    const struct {
        float level;
        Color expected;
    } cases[] = {{0.5f, {0.5f, 0.25f, 0, 0.5f}}, {1, {1, 0.5f, 0, 1}}, {0, {0, 0, 0, 0}}};
    // Alpha is scaled along with the colour: level 0.5 turns (1, 0.5, 0, 1) into (0.5, 0.25, 0,
    // 0.5).
    for (const auto& c : cases) {
        glow.OnLevel(at(c.level));
        const Color got = glow.material->color(glow.emissionColorID);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.level;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.level;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.level;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.level;
    }
    EXPECT_FALSE(shared->hasColor(glow.emissionColorID));
}

// Covers both ways the link can be missing: no renderer at all, and a renderer that holds no
// material. The property id staying 0 shows that the handler gave up before looking it up.
TEST_F(LevelEffectsTest, EmissionWithoutAMeshOrMaterialNeverColours) {
    auto& bare = world.createObject("Bare").add<EmissionHandler>();
    auto& unmaterialled = world.createObject("NoMaterial");
    unmaterialled.add<MeshRenderer>();
    auto& noMaterial = unmaterialled.add<EmissionHandler>();
    for (auto* h : {&bare, &noMaterial}) h->emissionColor = {1, 1, 1, 1};
    steps(1);
    for (auto* h : {&bare, &noMaterial}) {
        h->OnLevel(at(1));
        EXPECT_FALSE(h->material);
        EXPECT_EQ(h->emissionColorID, 0);
    }
}

TEST_F(LevelEffectsTest, SpawnCopiesTheTemplateOnEveryNonZeroLevel) {
    auto& holder = world.createObject("Templates");
    // An inactive holder keeps the template out of play without switching off the template itself,
    // so a copy made outside the holder is active at once.
    holder.setActive(false);
    auto& note = world.createObject("Note", &holder);
    note.add<SelfDestruct>();
    auto& spawner = world.createObject("Spawner");
    spawner.setLocalPosition({1, 2, 3});
    spawner.setLocalRotation(Quat::fromAxisAngle({0, 1, 0}, 30));
    auto& spawn = spawner.add<SpawnHandler>();
    spawn.noteObject = note;
    steps(1);

    // Counts only root objects, which leaves out the template under its holder. Copies keep the
    // template's name.
    const auto copies = [&] {
        int n = 0;
        for (const auto& r : world.scenes().active().roots())
            if (r->name() == "Note") ++n;
        return n;
    };
    const struct {
        float level;
        int calls, copiesAfter;
    } cases[] = {{0, 3, 0}, {0.0001f, 1, 1}, {0.0001f, 2, 3}, {-0.5f, 1, 4}};
    // The counts add up across the cases, as no frame runs between them for a copy to expire in:
    // 0, then 1, then 1 + 2 = 3, then 4. The test is for non-zero, so a tiny level and a negative
    // one both spawn.
    for (const auto& c : cases) {
        for (int i = 0; i < c.calls; ++i) spawn.OnLevel(at(c.level));
        EXPECT_EQ(copies(), c.copiesAfter) << c.level;
    }
    for (const auto& r : world.scenes().active().roots()) {
        if (r->name() != "Note") continue;
        EXPECT_TRUE(r->activeInHierarchy());
        expectVec(r->worldPosition(), {1, 2, 3});
        // Compares where the forward axes point instead of the quaternions, since a quaternion and
        // its negative stand for the same rotation.
        expectVec(r->worldRotation().rotate({0, 0, 1}), spawner.worldRotation().rotate({0, 0, 1}));
    }
    // Each copy counts its own second from its start; the template stays.
    steps(62);
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(note.parent(), &holder);

    spawn.noteObject = nullptr;
    spawn.OnLevel(at(1));
    EXPECT_EQ(copies(), 0);
}

TEST_F(LevelEffectsTest, EarthquakeSwingsAlongTheDiagonal) {
    auto& speaker = world.createObject("Speaker");
    speaker.setLocalPosition({1, 2, 3});
    auto& quake = speaker.add<Earthquake>();
    steps(1, 0);  // start: the phases at 0, the position kept
    // The vector's x and y are the angular speeds of the two axes, in radians per second, and z is
    // the radius. With pi for both, the offset is 2 * sin(pi * t): at t = 0.5 the object stands at
    // (3, 4, 3).
    quake.OnLevel(at(Vec3{std::numbers::pi_v<float>, std::numbers::pi_v<float>, 2}));
    EXPECT_FLOAT_EQ(quake.radius, 2);
    // One full swing every 2 seconds, amplitude 2, x and y together.
    const struct {
        float t, offset;
    } cases[] = {{0.25f, 2 * std::sin(0.25f * std::numbers::pi_v<float>)},
                 {0.5f, 2},
                 {1, 0},
                 {1.5f, -2},
                 {2, 0}};
    float t = 0;
    for (const auto& c : cases) {
        // Steps by the difference from the previous case, because the phases build up from frame
        // to frame. The handler keeps the last level it was given, so one OnLevel call serves all
        // five cases.
        steps(1, c.t - t);
        t = c.t;
        expectVec(speaker.localPosition(), {1 + c.offset, 2 + c.offset, 3}, 1e-4f);
    }
    // A silent level leaves it at rest where it started.
    quake.OnLevel(at(Vec3{0, 0, 0}));
    steps(5, 0.3f);
    // A radius of 0 cancels the offset whatever the phases are, so the object returns to its kept
    // position exactly where it began.
    expectVec(speaker.localPosition(), {1, 2, 3});
}

// The elapsed time is compared with the timer before the current frame is added. One second in
// 0.25 s frames is reached at the end of frame 4 and acted on in frame 5, while a timer of 0 goes
// in its very first frame. Both frame lengths are exact in binary, so no rounding shifts the
// count.
TEST_F(LevelEffectsTest, SelfDestructGoesInTheFrameAfterReachingItsTimer) {
    const struct {
        float timer, frame;
        int survives;  // frames it lives through, counting the one it starts in
    } cases[] = {{1, 0.25f, 4}, {0.5f, 0.25f, 2}, {1, 0.5f, 2}, {0, 0.25f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.timer << " s in " << c.frame << " s frames");
        auto& note = world.createObject("Note");
        note.add<SelfDestruct>().timer = c.timer;
        // Watches the object through a Ref, which reads as null once it is destroyed; the plain
        // reference would dangle.
        const Ref<SceneObject> alive(note);
        for (int i = 0; i < c.survives; ++i) {
            steps(1, c.frame);
            ASSERT_TRUE(alive.get()) << "frame " << i + 1;
        }
        steps(1, c.frame);
        EXPECT_FALSE(alive.get());
    }
}

TEST_F(LevelEffectsTest, TranslateLocalMotionMovesInTheParentsFrame) {
    const struct {
        Vec3 direction;
        float rate;
        Vec3 localAfterOneSecond;
    } cases[] = {{{0, 0, 1}, 1, {0, 0, 1}},
                 {{1, 0, 0}, 2, {2, 0, 0}},
                 {{0, 1, 1}, -0.5f, {0, -0.5f, -0.5f}}};
    // The direction is used at its full length, not normalised: (0, 1, 1) at rate -0.5 moves by
    // (0, -0.5, -0.5) in a second. The parent stands at the origin, so the world position is just
    // the local one turned by its rotation.
    for (const auto& c : cases) {
        auto& parent = world.createObject("Parent");
        parent.setLocalRotation(Quat::fromAxisAngle({0, 1, 0}, 90));
        auto& mover = world.createObject("Mover", &parent);
        auto& motion = mover.add<TranslateLocalMotion>();
        motion.direction = c.direction;
        motion.rate = c.rate;
        steps(4, 0.25f);
        expectVec(mover.localPosition(), c.localAfterOneSecond);
        expectVec(mover.worldPosition(), parent.worldRotation().rotate(c.localAfterOneSecond));
        world.destroyNow(parent);
    }
    // The defaults: one unit per second along the forward axis.
    const TranslateLocalMotion defaults;
    expectVec(defaults.direction * defaults.rate, {0, 0, 1});
}

TEST_F(LevelEffectsTest, LookAtTurnsTheForwardAxisToTheTarget) {
    auto& viewer = world.createObject("Viewer");
    viewer.setLocalPosition({1, 1, 1});
    auto& target = world.createObject("Target");
    auto& look = viewer.add<LookAt>();
    look.target = target;
    // The fourth and fifth targets lie straight above and below the viewer, where the world's up
    // axis is parallel to the view and can't supply a side axis. The forward axis must still be
    // right and the quaternion of unit length.
    const Vec3 cases[] = {{5, 1, 1}, {1, 1, -4}, {-2, 3, -1},
                          {1, 9, 1}, {1, -9, 1}, {1.001f, 1, 8}};
    for (Vec3 p : cases) {
        SCOPED_TRACE(::testing::Message() << p.x << " " << p.y << " " << p.z);
        target.setLocalPosition(p);
        steps(1);
        const Quat q = viewer.worldRotation();
        expectVec(q.rotate({0, 0, 1}), normalized(p - Vec3{1, 1, 1}));
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f);
        // Not looking straight up or down: the side axis stays level, the up axis above it.
        if (std::fabs(p.x - 1) + std::fabs(p.z - 1) > 0.5f) {
            EXPECT_NEAR(q.rotate({1, 0, 0}).y, 0, 1e-5f);
            EXPECT_GT(q.rotate({0, 1, 0}).y, 0);
        }
    }
    // No target, or one on the viewer itself: the rotation stays as it was.
    const Quat kept = viewer.worldRotation();
    target.setLocalPosition({1, 1, 1});
    steps(1);
    EXPECT_EQ(viewer.worldRotation(), kept);
    world.destroyNow(target);
    steps(1);
    EXPECT_EQ(viewer.worldRotation(), kept);
}

using LevelEffectsChainTest = SpectrumChainTest;

TEST_F(LevelEffectsChainTest, HandlersRunFromALevelThroughAnEventDriver) {
    // source -> filter -> level -> event driver -> listener -> handler, as a scene wires them.
    filter.fallSpeed = 0;
    Level& level = makeLevel();
    feed(level, {0.5f});
    auto& emitter = level.object().add<ParticleEmitter>();
    emitter.rate = 0;
    auto& speed = level.object().add<SimulationSpeed>();
    auto& events = level.object().add<EventDriver>();
    // The listener holds a Ref instead of a plain reference, so it skips a handler that has been
    // destroyed.
    events.onLevel.addListener([s = Ref<SimulationSpeed>(speed)](PropertyDriver& d) {
        if (auto* h = s.get()) h->OnLevel(d);
    });
    steps(2);
    // Guards the next check: if no level came through, the speed would be 1 and equal 1 + 0, and
    // the comparison would pass without proving anything.
    EXPECT_GT(emitter.simulationSpeed, 1);
    EXPECT_FLOAT_EQ(emitter.simulationSpeed, 1 + events.LevelScalar());
}

}  // namespace
}  // namespace stagehand::testing
