// The force driver through Bullet: each force type and mode acting on the body, the turning limit
// set before a torque, settings from a shared driver, and a missing body.
#include "app/spectrum/force_driver.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/spectrum/transform_drivers.h"
#include "backends/bullet/bullet_physics.h"
#include "engine/physics/physics_space.h"
#include "spectrum_chain.h"

namespace stagehand::testing {
namespace {

class ForceDriverTest : public SpectrumChainTest {
  protected:
    ForceDriverTest() {
        world.addService<PhysicsEngine>(std::make_unique<bullet::BulletPhysics>());
        world.clock().fixedFrameSeconds = 0.02f;  // one physics step per frame
        world.createObject("Space").add<PhysicsSpace>();
        // With no fall speed and a constant input, the level stays at 0.5, so a driver pushes with
        // the same vector in each frame.
        filter.fallSpeed = 0;
        source.levels[0] = 0.5f;
    }
    // A 2 kg body without gravity on a level object at 0.5, pushed by a driver with travel
    // (0, 4, 0): the level vector is (0, 2, 0).
    ForceDriver& drivenBody(Quat rotation = {}) {
        Level& level = makeLevel();
        // Feeding the level here raises it to 0.5 before the world's first step, so the driver
        // already has a vector to push with in its first frame.
        feed(level, {0.5f});
        level.object().setLocalRotation(rotation);
        auto& body = level.object().add<RigidBody>();
        // A mass other than 1 separates the modes: an impulse of 2 changes the velocity by 1, a
        // velocity change by the full 2. Gravity and angular drag are off so that nothing but the
        // driver alters the velocities.
        body.mass = 2;
        body.useGravity = false;
        body.angularDrag = 0;
        auto& driver = level.object().add<ForceDriver>();
        driver.travel = {0, 4, 0};
        return driver;
    }
};

void expectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(ForceDriverTest, EachTypeAndModePushesTheBody) {
    const Quat quarterZ = Quat::fromAxisAngle({0, 0, 1}, 90);  // body y points along world -x
    struct Case {
        const char* name;
        ForceType type;
        ForceMode mode;
        Quat rotation;
        float maxAngularVelocity;
        Vec3 velocity, angularVelocity;  // after one frame of the driver
    };
    // The level vector is (0, 2, 0) throughout. A velocity change ignores the mass, while the
    // impulse is divided by it: 2 / 2 = 1. In body axes the quarter turn carries the vector to
    // (-2, 0, 0). A limit of 7 lets a torque's 2 through, and a limit of 1 cuts it to 1.
    const Case cases[] = {
        {"velocity change", ForceType::Force, ForceMode::VelocityChange, {}, 7, {0, 2, 0}, {}},
        {"impulse", ForceType::Force, ForceMode::Impulse, {}, 7, {0, 1, 0}, {}},
        {"body axes",
         ForceType::RelativeForce,
         ForceMode::VelocityChange,
         quarterZ,
         7,
         {-2, 0, 0},
         {}},
        {"torque under its limit",
         ForceType::Torque,
         ForceMode::VelocityChange,
         {},
         7,
         {},
         {0, 2, 0}},
        {"torque at the limit", ForceType::Torque, ForceMode::VelocityChange, {}, 1, {}, {0, 1, 0}},
        {"torque in body axes",
         ForceType::RelativeTorque,
         ForceMode::VelocityChange,
         quarterZ,
         7,
         {},
         {-2, 0, 0}},
    };
    // Kept in the order of the cases, so one index finds both. All bodies are created before the
    // single step, so each is pushed exactly once.
    std::vector<ForceDriver*> drivers;
    for (const Case& c : cases) {
        ForceDriver& d = drivenBody(c.rotation);
        d.forceType = c.type;
        d.forceMode = c.mode;
        d.maxAngularVelocity = c.maxAngularVelocity;
        drivers.push_back(&d);
    }
    steps(1);  // bodies enter the simulation; drivers push once
    for (std::size_t i = 0; i < drivers.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The test never sets rb; the driver finds the body on its own object during the step.
        expectNear(drivers[i]->rb->velocity(), cases[i].velocity);
        expectNear(drivers[i]->rb->angularVelocity(), cases[i].angularVelocity);
        // For the torque types the driver's limit ends up on the body, which the case with limit 1
        // shows.
        EXPECT_FLOAT_EQ(
            drivers[i]->rb->maxAngularVelocity,
            cases[i].type == ForceType::Force || cases[i].type == ForceType::RelativeForce
                ? 7.0f
                : cases[i].maxAngularVelocity);
    }
}

TEST_F(ForceDriverTest, AContinuousForceActsOverTheNextStep) {
    ForceDriver& d = drivenBody();  // Force mode by default: (0, 2, 0) N on 2 kg
    steps(1);
    // The driver pushes after the physics step of its frame, so the force is still waiting and the
    // body hasn't moved.
    expectNear(d.rb->velocity(), {});
    steps(1);
    // The second step applies the first frame's force: 2 N / 2 kg = 1 m/s², over 0.02 s gives 0.02
    // m/s. The push made in this second frame isn't part of it yet.
    expectNear(d.rb->velocity(), {0, 2.0f / 2 * 0.02f, 0});
}

TEST_F(ForceDriverTest, SettingsComeFromASharedForceDriverOnly) {
    auto& shared = world.createObject("Template").add<ForceDriver>();
    shared.forceType = ForceType::Torque;
    shared.forceMode = ForceMode::VelocityChange;
    shared.travel = {0, 0, 2};
    ForceDriver& d = drivenBody();
    d.sharedDriver = &shared;
    steps(1);
    // Type, mode and travel all come from the shared driver: travel (0, 0, 2) at level 0.5 gives
    // (0, 0, 1) as spin. The driver's own travel along y and its Force type leave no trace.
    expectNear(d.rb->angularVelocity(), {0, 0, 1});
    expectNear(d.rb->velocity(), {});

    auto& wrong = world.createObject("Wrong").add<ScaleDriver>();
    ForceDriver& d2 = drivenBody();
    // In this mode even a single push would show at once as velocity, so zero after three frames
    // means that none was made.
    d2.forceMode = ForceMode::VelocityChange;
    d2.sharedDriver = &wrong;
    steps(3);
    expectNear(d2.rb->velocity(), {});
    // The link stays wrong for three frames but is reported only once.
    EXPECT_EQ(logs.count("ForceDriver: invalid cast of the shared driver on 'Wrong'"), 1u);
}

TEST_F(ForceDriverTest, AMissingBodyIsReportedOnceAndAVanishedOneIgnored) {
    // This object has a level but no body, so only the body is missing.
    auto& lonely = makeLevel().object().add<ForceDriver>();
    ForceDriver& d = drivenBody();
    steps(3);
    EXPECT_TRUE(lonely.componentMissing);
    EXPECT_EQ(logs.count("ForceDriver can't find a RigidBody."), 1u);
    // Only the body is destroyed; its object and the driver live on. The driver must notice
    // through rb that the body is gone, and over three more frames it logs this once.
    world.destroyNow(*d.rb.get());
    steps(3);
    EXPECT_EQ(logs.count("ForceDriver's RigidBody was destroyed"), 1u);
}

}  // namespace
}  // namespace stagehand::testing
