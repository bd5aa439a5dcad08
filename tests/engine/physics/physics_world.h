// Test fixture: a world with the Bullet physics engine, stepped one fixed tick per frame.
#pragma once

#include <memory>

#include "backends/bullet/bullet_physics.h"
#include "engine/physics/physics_space.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/static_collider.h"
#include "world_fixture.h"

namespace stagehand::testing {

class PhysicsWorldTest : public WorldTest {
  protected:
    static constexpr float kTick = 0.02f;

    PhysicsWorldTest() {
        world.addService<PhysicsEngine>(std::make_unique<bullet::BulletPhysics>());
        world.clock().fixedFrameSeconds = kTick;  // one step per frame
        scene = &loadNow("Physics", [](Scene& s) { s.createRoot("Space").add<PhysicsSpace>(); });
    }
    // One frame: the bodies created so far start and enter the simulation.
    void settle() { steps(1); }

    RigidBody& body(const char* name, Vec3 at,
                    CollisionShape shape = CollisionShape::box(Vec3::one())) {
        SceneObject& o = scene->createRoot(name);
        o.setLocalPosition(at);
        auto& b = o.add<RigidBody>();
        b.shape = shape;
        return b;
    }
    StaticCollider& floor() {
        SceneObject& o = scene->createRoot("Floor");
        o.setLocalPosition({0, -0.5f, 0});
        auto& c = o.add<StaticCollider>();
        c.shape = CollisionShape::box({20, 1, 20});
        return c;
    }

    Scene* scene = nullptr;
};

}  // namespace stagehand::testing
