// Rigid bodies over Bullet: the four ways to push and turn, the turning limit, bodies coming to
// rest on a floor and on each other, and the fallbacks (no engine, bad mass, members that go).
#include <gtest/gtest.h>

#include <cmath>

#include "physics_world.h"

namespace stagehand::testing {
namespace {

// Pushes its body once per frame with a fixed vector.
class Pusher : public Component {
    STAGEHAND_COMPONENT(Pusher)

  public:
    Vec3 force;
    ForceMode mode = ForceMode::Force;
    Axes axes = Axes::World;
    bool torque = false;
    int framesLeft = 0;
    void onFrame() override {
        if (framesLeft <= 0) return;
        --framesLeft;
        auto* b = object().find<RigidBody>();
        if (torque)
            b->addTorque(force, mode, axes);
        else
            b->addForce(force, mode, axes);
    }
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using PushTest = PhysicsWorldTest;

TEST_F(PushTest, ContinuousPushesOverOneSecondReachTheExpectedSpeed) {
    struct Case {
        const char* name;
        ForceMode mode;
        Axes axes;
        Vec3 push;
        Vec3 expected;  // after one second of pushing, mass 2 kg
    };
    const Case cases[] = {
        {"force", ForceMode::Force, Axes::World, {10, 0, 0}, {5, 0, 0}},
        {"acceleration ignores mass", ForceMode::Acceleration, Axes::World, {0, 3, 0}, {0, 3, 0}},
        // Turned a quarter about y: the body's x axis points along world -z.
        {"force in body axes", ForceMode::Force, Axes::Body, {4, 0, 0}, {0, 0, -2}},
    };
    float x = 0;
    for (const Case& c : cases) {
        RigidBody& b = body(c.name, {x, 0, 0});
        x += 10;
        b.mass = 2;
        b.useGravity = false;
        b.object().setLocalRotation(Quat::fromAxisAngle({0, 1, 0}, 90));
        auto& pusher = b.object().add<Pusher>();
        pusher.force = c.push;
        pusher.mode = c.mode;
        pusher.axes = c.axes;
        pusher.framesLeft = 50;  // one second of frames
    }
    // A push of one frame acts over the step of the next frame: 1 + 50 frames.
    steps(51);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 v = world.findObject(c.name)->find<RigidBody>()->velocity();
        float speed = c.expected.length();
        EXPECT_NEAR((v - c.expected).length(), 0, speed * 0.01f) << v.x << " " << v.y << " " << v.z;
    }
}

TEST_F(PushTest, InstantPushesChangeTheVelocityAtOnce) {
    struct Case {
        ForceMode mode;
        Vec3 push;
        Vec3 expected;  // mass 2 kg
    };
    const Case cases[] = {
        {ForceMode::Impulse, {4, 0, 0}, {2, 0, 0}},
        {ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}},
        {ForceMode::Force, {4, 0, 0}, {0, 0, 0}},  // waits for the step
    };
    RigidBody& b = body("Box", {});
    b.mass = 2;
    b.useGravity = false;
    settle();
    for (const Case& c : cases) {
        b.setVelocity({});
        b.addForce(c.push, c.mode);
        expectNear(b.velocity(), c.expected, 1e-5f);
    }
}

TEST_F(PushTest, TurningIsLimitedByTheMaximumAngularVelocity) {
    RigidBody& b = body("Box", {});
    b.useGravity = false;
    b.angularDrag = 0;
    settle();
    // Below the limit a velocity change is taken as given.
    b.addTorque({0, 1, 0}, ForceMode::VelocityChange);
    expectNear(b.angularVelocity(), {0, 1, 0}, 1e-5f);
    // A large impulse stops at the default limit of 7 rad/s, about the pushed axis.
    b.addTorque({0, 0, 100}, ForceMode::Impulse);
    EXPECT_NEAR(b.angularVelocity().length(), 7, 1e-4f);
    EXPECT_GT(b.angularVelocity().z, 6.9f);
    // A lower limit holds for a continuous torque, step after step.
    b.setMaxAngularVelocity(2);
    for (int i = 0; i < 10; ++i) {
        b.addTorque({0, 0, 50}, ForceMode::Force, Axes::Body);
        steps(1);
        EXPECT_LE(b.angularVelocity().length(), 2 + 1e-4f);
    }
    EXPECT_NEAR(b.angularVelocity().length(), 2, 1e-3f);
    // An unlimited turn by acceleration: 3 rad/s^2 over one step.
    b.setMaxAngularVelocity(100);
    b.setAngularVelocity({});
    b.addTorque({3, 0, 0}, ForceMode::Acceleration);
    steps(1);
    expectNear(b.angularVelocity(), {3 * kTick, 0, 0}, 1e-4f);
}

using RestTest = PhysicsWorldTest;

TEST_F(RestTest, FallingBodiesComeToRestOnTheFloorAndOnEachOther) {
    floor();
    RigidBody& lower = body("Lower", {0, 3, 0});
    RigidBody& upper = body("Upper", {0.1f, 6, 0});
    RigidBody& ball = body("Ball", {5, 4, 0}, CollisionShape::sphere(0.25f));
    steps(300);  // six seconds
    EXPECT_NEAR(lower.object().worldPosition().y, 0.5f, 0.02f);
    EXPECT_NEAR(upper.object().worldPosition().y, 1.5f, 0.03f);
    EXPECT_NEAR(ball.object().worldPosition().y, 0.25f, 0.02f);
    for (RigidBody* b : {&lower, &upper, &ball}) EXPECT_LT(b->velocity().length(), 0.05f);
    EXPECT_TRUE(lower.sleeping());
}

TEST_F(RestTest, ABouncyBallRisesAgainAfterHittingTheFloor) {
    floor().bounciness = 1;
    RigidBody& ball = body("Ball", {0, 2, 0}, CollisionShape::sphere(0.25f));
    ball.bounciness = 0.8f;
    bool wentUp = false;
    for (int i = 0; i < 100 && !wentUp; ++i) {
        steps(1);
        wentUp = ball.velocity().y > 2;
    }
    EXPECT_TRUE(wentUp);
    EXPECT_GT(ball.object().worldPosition().y, 0.2f);
}

using MembershipTest = PhysicsWorldTest;

TEST_F(MembershipTest, AnInactiveBodySitsOutAndAScaledShapeIsLarger) {
    floor();
    RigidBody& b = body("Box", {0, 5, 0});
    b.object().setLocalScale({2, 2, 2});
    settle();
    b.object().setActive(false);
    steps(50);
    EXPECT_FLOAT_EQ(b.object().worldPosition().y, 5);
    b.object().setActive(true);
    steps(300);
    EXPECT_NEAR(b.object().worldPosition().y, 1.0f, 0.03f);  // a 2 m box on the floor
}

TEST_F(MembershipTest, BodiesAndSpacesMayGoInAnyOrder) {
    RigidBody& a = body("A", {});
    RigidBody& b = body("B", {2, 0, 0});
    settle();
    ASSERT_TRUE(a.inSimulation());
    PhysicsSpace* space = world.findComponent<PhysicsSpace>();
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->memberCount(), 2u);
    world.destroyNow(a.object());
    steps(2);
    EXPECT_EQ(space->memberCount(), 1u);
    world.destroyNow(space->object());
    EXPECT_FALSE(b.inSimulation());
    b.addForce({1, 0, 0}, ForceMode::Impulse);  // nothing to push; no harm
    steps(2);
    // A copy joins a space of its own making, with the original's settings.
    SceneObject& copy = world.copyTree(b.object());
    steps(2);
    EXPECT_TRUE(copy.find<RigidBody>()->inSimulation());
}

TEST_F(MembershipTest, VelocitiesSetBeforeTheStartAreKept) {
    RigidBody& b = body("Box", {});
    b.useGravity = false;
    b.setVelocity({1, 2, 3});
    EXPECT_EQ(b.velocity(), (Vec3{1, 2, 3}));
    settle();
    steps(50);
    expectNear(b.object().worldPosition(), {1, 2, 3}, 0.03f);
}

TEST_F(MembershipTest, ABadMassIsLoggedAndOneKilogramUsed) {
    RigidBody& b = body("Heavy", {});
    b.mass = -3;
    b.useGravity = false;
    settle();
    EXPECT_TRUE(logs.contains("RigidBody 'Heavy' has mass"));
    b.addForce({2, 0, 0}, ForceMode::Impulse);
    expectNear(b.velocity(), {2, 0, 0}, 1e-5f);
}

TEST(PhysicsWithoutEngine, BodiesStayStillAndOneLineIsLogged) {
    LogCapture logs;
    World world;
    world.scenes().add("S", [](Scene& s) {
        s.createRoot("A").add<RigidBody>();
        s.createRoot("B").add<RigidBody>();
    });
    world.scenes().loadNow("S");
    for (int i = 0; i < 20; ++i) world.step(0.02f);
    EXPECT_EQ(world.findObject("A")->worldPosition(), Vec3{});
    EXPECT_EQ(logs.count("No physics engine is installed"), 1u);
    world.scenes().unloadAll();
}

}  // namespace
}  // namespace stagehand::testing
