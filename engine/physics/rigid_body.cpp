// Rigid bodies: settings, velocities and pushes, forwarded to the scene's simulation once the body
// is in it. Main thread only.
#include "engine/physics/rigid_body.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace stagehand {

void RigidBody::setMass(float kilograms) {
    mass = kilograms;
    if (auto* sim = simulation(); sim && kilograms > 0 && std::isfinite(kilograms))
        sim->setMass(body(), kilograms);
}

void RigidBody::setUseGravity(bool on) {
    useGravity = on;
    if (auto* sim = simulation()) sim->setUseGravity(body(), on);
}

void RigidBody::setDrag(float linear, float angular) {
    drag = linear;
    angularDrag = angular;
    if (auto* sim = simulation()) sim->setDrag(body(), linear, angular);
}

void RigidBody::setMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity = radiansPerSecond;
    if (auto* sim = simulation()) sim->setMaxAngularVelocity(body(), radiansPerSecond);
}

Vec3 RigidBody::velocity() const {
    auto* sim = simulation();
    return sim ? sim->velocity(body()) : velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
    velocity_ = v;
    if (auto* sim = simulation()) sim->setVelocity(body(), v);
}

Vec3 RigidBody::angularVelocity() const {
    auto* sim = simulation();
    return sim ? sim->angularVelocity(body()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (auto* sim = simulation()) sim->setAngularVelocity(body(), w);
}

bool RigidBody::sleeping() const {
    auto* sim = simulation();
    return sim && sim->sleeping(body());
}

void RigidBody::addForce(Vec3 force, ForceMode mode, Axes axes) {
    if (auto* sim = simulation()) sim->addForce(body(), toWorld(force, axes), mode);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode, Axes axes) {
    if (auto* sim = simulation()) sim->addTorque(body(), toWorld(torque, axes), mode);
}

void RigidBody::moveTo(Vec3 position, Quat rotation) {
    object().setWorldPosition(position);
    object().setWorldRotation(rotation);
    if (auto* sim = simulation()) sim->setPose(body(), {position, rotation});
}

Vec3 RigidBody::toWorld(Vec3 v, Axes axes) const {
    if (axes == Axes::World) return v;
    auto* sim = simulation();
    return (sim ? sim->pose(body()).rotation : object().worldRotation()).rotate(v);
}

BodySettings RigidBody::settings() const {
    BodySettings s;
    s.shape = worldShape();
    s.mass = mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        log::warning(
            "RigidBody '" + object().name() + "' has mass " + std::to_string(mass) + "; using 1 kg",
            &object());
        s.mass = 1;
    }
    s.useGravity = useGravity;
    s.drag = drag;
    s.angularDrag = angularDrag;
    s.maxAngularVelocity = maxAngularVelocity;
    s.friction = friction;
    s.bounciness = bounciness;
    s.pose = {object().worldPosition(), object().worldRotation()};
    s.velocity = velocity_;
    s.angularVelocity = angularVelocity_;
    return s;
}

void RigidBody::afterStep(PhysicsSimulation& sim, BodyId id) {
    if (sim.sleeping(id)) return;
    BodyPose pose = sim.pose(id);
    object().setWorldPosition(pose.position);
    object().setWorldRotation(pose.rotation);
}

}  // namespace stagehand
