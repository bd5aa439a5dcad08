// A rigid body: a component whose object is moved by the scene's physics. It falls under the
// space's gravity (unless useGravity is off), slows down by its drag, collides with other bodies
// and with static colliders, and can be pushed and turned (see ForceMode). The fields are read
// when the body enters the simulation, at its start; the setters also change a body already in
// it. Before its start, velocities set are kept and applied when it enters; pushes are ignored.
// The simulation owns the object's world placement: code that moves the object should call
// moveTo. Main thread only.
#pragma once

#include "engine/physics/physics_member.h"

namespace stagehand {

class RigidBody : public PhysicsMember {
    STAGEHAND_COMPONENT(RigidBody)

  public:
    float mass = 1;  // kilograms
    bool useGravity = true;
    float drag = 0;                // per second: velocity decays as exp(-drag * t)
    float angularDrag = 0.05f;     // the same for turning
    float maxAngularVelocity = 7;  // radians per second

    void setMass(float kilograms);
    void setUseGravity(bool on);
    void setDrag(float linear, float angular);
    void setMaxAngularVelocity(float radiansPerSecond);

    Vec3 velocity() const;  // metres per second, world axes
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second about world axes
    void setAngularVelocity(Vec3 w);
    bool sleeping() const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force, Axes axes = Axes::World);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force, Axes axes = Axes::World);

    // Places the body (and its object) in world space at once.
    void moveTo(Vec3 position, Quat rotation);

  protected:
    BodySettings settings() const override;
    void afterStep(PhysicsSimulation& simulation, BodyId body) override;

  private:
    // World axes of a vector given in the body's own axes.
    Vec3 toWorld(Vec3 v, Axes axes) const;
    Vec3 velocity_;
    Vec3 angularVelocity_;
};

}  // namespace stagehand
