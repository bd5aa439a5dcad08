// The contract between the physics components and a rigid-body simulation (Bullet in
// backends/bullet, or any other). A simulation owns its bodies; components know them by id.
// Everything is in world space, in metres, kilograms and seconds. Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/physics_types.h"

namespace stagehand {

using BodyId = std::uint32_t;
inline constexpr BodyId kNoBody = 0xffffffffu;

// What a new body is made of. A static body (dynamic false) never moves and has no mass.
struct BodySettings {
    CollisionShape shape;  // already scaled to world units
    bool dynamic = true;
    float mass = 1;  // kilograms, > 0 for a dynamic body
    bool useGravity = true;
    float drag = 0;  // per second: the velocity decays as exp(-drag * t)
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7;  // radians per second
    float friction = 0.5f;         // combined with the other body's by product
    float bounciness = 0;          // restitution 0..1, combined by product
    BodyPose pose;
    Vec3 velocity;
    Vec3 angularVelocity;
};

class PhysicsSimulation {
  public:
    virtual ~PhysicsSimulation() = default;

    virtual void setGravity(Vec3 gravity) = 0;
    // Advances every enabled body by one step of this many seconds: pending forces and
    // accelerations act over it, collisions are resolved, then the turning limits are applied.
    virtual void step(float seconds) = 0;

    virtual BodyId addBody(const BodySettings& settings) = 0;
    // Unknown ids are ignored by every call below.
    virtual void removeBody(BodyId body) = 0;
    // A disabled body is out of the simulation (no motion, no contacts) but keeps its state.
    virtual void setEnabled(BodyId body, bool enabled) = 0;

    virtual BodyPose pose(BodyId body) const = 0;
    virtual void setPose(BodyId body, const BodyPose& pose) = 0;
    virtual Vec3 velocity(BodyId body) const = 0;
    virtual void setVelocity(BodyId body, Vec3 velocity) = 0;
    virtual Vec3 angularVelocity(BodyId body) const = 0;
    virtual void setAngularVelocity(BodyId body, Vec3 angularVelocity) = 0;
    // True while the body rests and the simulation has stopped moving it.
    virtual bool sleeping(BodyId body) const = 0;

    virtual void setMass(BodyId body, float mass) = 0;
    virtual void setUseGravity(BodyId body, bool useGravity) = 0;
    virtual void setDrag(BodyId body, float drag, float angularDrag) = 0;
    virtual void setMaxAngularVelocity(BodyId body, float radiansPerSecond) = 0;

    // Pushes and turns, in world axes.
    virtual void addForce(BodyId body, Vec3 force, ForceMode mode) = 0;
    virtual void addTorque(BodyId body, Vec3 torque, ForceMode mode) = 0;
};

}  // namespace stagehand
