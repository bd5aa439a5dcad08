// A rigid-body simulation over one Bullet dynamics world. Bodies live in a slot table indexed by
// their id; freed slots are reused. Pushes that act over a step (Force, Acceleration) gather as
// velocity rates and are added at the start of the next step, so the turning limit can be applied
// before Bullet integrates; the limit is applied again after the contacts are solved.
// Main thread only. The simulation owns every Bullet object it makes.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/physics_simulation.h"

class btCollisionShape;
class btRigidBody;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;

namespace stagehand::bullet {

class BulletSimulation final : public PhysicsSimulation {
  public:
    BulletSimulation();
    ~BulletSimulation() override;
    BulletSimulation(const BulletSimulation&) = delete;
    BulletSimulation& operator=(const BulletSimulation&) = delete;

    void setGravity(Vec3 gravity) override;
    void step(float seconds) override;

    BodyId addBody(const BodySettings& settings) override;
    void removeBody(BodyId body) override;
    void setEnabled(BodyId body, bool enabled) override;

    BodyPose pose(BodyId body) const override;
    void setPose(BodyId body, const BodyPose& pose) override;
    Vec3 velocity(BodyId body) const override;
    void setVelocity(BodyId body, Vec3 velocity) override;
    Vec3 angularVelocity(BodyId body) const override;
    void setAngularVelocity(BodyId body, Vec3 angularVelocity) override;
    bool sleeping(BodyId body) const override;

    void setMass(BodyId body, float mass) override;
    void setUseGravity(BodyId body, bool useGravity) override;
    void setDrag(BodyId body, float drag, float angularDrag) override;
    void setMaxAngularVelocity(BodyId body, float radiansPerSecond) override;

    void addForce(BodyId body, Vec3 force, ForceMode mode) override;
    void addTorque(BodyId body, Vec3 torque, ForceMode mode) override;

  private:
    struct Body;
    Body* find(BodyId id) const;
    void applyGravity(Body& body) const;
    static void limitTurning(Body& body);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<Body>> bodies_;  // by id; null: a free slot
    std::vector<BodyId> freeIds_;
    Vec3 gravity_{0, -9.81f, 0};
};

}  // namespace stagehand::bullet
