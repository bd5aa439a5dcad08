// Rigid bodies over one Bullet dynamics world. Main thread only.
#include "backends/bullet/bullet_simulation.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace stagehand::bullet {
namespace {

btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Our drag is a decay rate (v falls as exp(-drag t)); Bullet's damping d scales v by (1 - d)^t.
btScalar damping(float rate) {
    if (!(rate > 0)) return 0;
    return std::clamp(1.0f - std::exp(-rate), 0.0f, 1.0f);
}

}  // namespace

struct BulletSimulation::Body {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> rigid;
    btVector3 pendingVelocityRate{0, 0, 0};  // metres per second squared, for the next step
    btVector3 pendingTurnRate{0, 0, 0};      // radians per second squared, for the next step
    float maxAngularVelocity = 7;
    bool useGravity = true;
    bool enabled = true;
    bool dynamic = true;
};

BulletSimulation::BulletSimulation()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())) {
    world_->setGravity(toBt(gravity_));
}

BulletSimulation::~BulletSimulation() {
    for (auto& body : bodies_)
        if (body && body->enabled) world_->removeRigidBody(body->rigid.get());
}

void BulletSimulation::setGravity(Vec3 gravity) {
    gravity_ = gravity;
    world_->setGravity(toBt(gravity));
    for (auto& body : bodies_)
        if (body) {
            applyGravity(*body);
            body->rigid->activate(true);
        }
}

void BulletSimulation::applyGravity(Body& body) const {
    body.rigid->setGravity(body.useGravity && body.dynamic ? toBt(gravity_) : btVector3(0, 0, 0));
}

void BulletSimulation::limitTurning(Body& body) {
    btVector3 w = body.rigid->getAngularVelocity();
    btScalar limit = std::max(body.maxAngularVelocity, 0.0f);
    if (btScalar speed = w.length(); speed > limit)
        body.rigid->setAngularVelocity(speed > 0 ? w * (limit / speed) : btVector3(0, 0, 0));
}

void BulletSimulation::step(float seconds) {
    if (!(seconds > 0)) return;
    for (auto& body : bodies_) {
        if (!body || !body->dynamic || !body->enabled) continue;
        btRigidBody& rigid = *body->rigid;
        if (!body->pendingVelocityRate.isZero() || !body->pendingTurnRate.isZero()) {
            rigid.setLinearVelocity(rigid.getLinearVelocity() +
                                    body->pendingVelocityRate * seconds);
            rigid.setAngularVelocity(rigid.getAngularVelocity() + body->pendingTurnRate * seconds);
            body->pendingVelocityRate.setZero();
            body->pendingTurnRate.setZero();
            rigid.activate(true);
        }
        limitTurning(*body);
    }
    // No sub-steps: one step of exactly this length (the world's fixed tick).
    world_->stepSimulation(seconds, 0);
    for (auto& body : bodies_)
        if (body && body->dynamic) limitTurning(*body);
}

BodyId BulletSimulation::addBody(const BodySettings& s) {
    auto body = std::make_unique<Body>();
    btScalar minHalfExtent;
    if (s.shape.kind == ShapeKind::Sphere) {
        body->shape = std::make_unique<btSphereShape>(s.shape.radius);
        minHalfExtent = s.shape.radius;
    } else {
        btVector3 half = toBt(s.shape.size) * 0.5f;
        body->shape = std::make_unique<btBoxShape>(half);
        minHalfExtent = half[half.minAxis()];
    }
    body->dynamic = s.dynamic;
    body->useGravity = s.useGravity;
    body->maxAngularVelocity = s.maxAngularVelocity;

    btScalar mass = s.dynamic ? s.mass : 0;
    btVector3 inertia(0, 0, 0);
    if (mass > 0) body->shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body->shape.get(), inertia);
    info.m_startWorldTransform = btTransform(
        btQuaternion(s.pose.rotation.x, s.pose.rotation.y, s.pose.rotation.z, s.pose.rotation.w),
        toBt(s.pose.position));
    info.m_friction = s.friction;
    info.m_restitution = s.bounciness;
    info.m_linearDamping = damping(s.drag);
    info.m_angularDamping = damping(s.angularDrag);
    body->rigid = std::make_unique<btRigidBody>(info);
    body->rigid->setFlags(body->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    applyGravity(*body);
    if (s.dynamic) {
        body->rigid->setLinearVelocity(toBt(s.velocity));
        body->rigid->setAngularVelocity(toBt(s.angularVelocity));
        // Fast bodies are swept so that they do not pass through thin floors in one step.
        body->rigid->setCcdMotionThreshold(minHalfExtent);
        body->rigid->setCcdSweptSphereRadius(minHalfExtent * 0.5f);
    }
    world_->addRigidBody(body->rigid.get());

    BodyId id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
        bodies_[id] = std::move(body);
    } else {
        id = static_cast<BodyId>(bodies_.size());
        bodies_.push_back(std::move(body));
    }
    return id;
}

BulletSimulation::Body* BulletSimulation::find(BodyId id) const {
    return id < bodies_.size() ? bodies_[id].get() : nullptr;
}

void BulletSimulation::removeBody(BodyId id) {
    Body* body = find(id);
    if (!body) return;
    if (body->enabled) world_->removeRigidBody(body->rigid.get());
    bodies_[id].reset();
    freeIds_.push_back(id);
}

void BulletSimulation::setEnabled(BodyId id, bool enabled) {
    Body* body = find(id);
    if (!body || body->enabled == enabled) return;
    body->enabled = enabled;
    if (enabled) {
        world_->addRigidBody(body->rigid.get());
        applyGravity(*body);  // adding a body gives it the world's gravity
        body->rigid->activate(true);
    } else {
        world_->removeRigidBody(body->rigid.get());
    }
}

BodyPose BulletSimulation::pose(BodyId id) const {
    Body* body = find(id);
    if (!body) return {};
    const btTransform& t = body->rigid->getWorldTransform();
    btQuaternion q = t.getRotation();
    return {fromBt(t.getOrigin()), Quat{q.x(), q.y(), q.z(), q.w()}};
}

void BulletSimulation::setPose(BodyId id, const BodyPose& p) {
    Body* body = find(id);
    if (!body) return;
    btTransform t(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                  toBt(p.position));
    body->rigid->setWorldTransform(t);
    body->rigid->setInterpolationWorldTransform(t);
    body->rigid->activate(true);
}

Vec3 BulletSimulation::velocity(BodyId id) const {
    Body* body = find(id);
    return body ? fromBt(body->rigid->getLinearVelocity()) : Vec3{};
}

void BulletSimulation::setVelocity(BodyId id, Vec3 v) {
    Body* body = find(id);
    if (!body || !body->dynamic) return;
    body->rigid->setLinearVelocity(toBt(v));
    body->rigid->activate(true);
}

Vec3 BulletSimulation::angularVelocity(BodyId id) const {
    Body* body = find(id);
    return body ? fromBt(body->rigid->getAngularVelocity()) : Vec3{};
}

void BulletSimulation::setAngularVelocity(BodyId id, Vec3 w) {
    Body* body = find(id);
    if (!body || !body->dynamic) return;
    body->rigid->setAngularVelocity(toBt(w));
    limitTurning(*body);
    body->rigid->activate(true);
}

bool BulletSimulation::sleeping(BodyId id) const {
    Body* body = find(id);
    return body && body->dynamic && !body->rigid->isActive();
}

void BulletSimulation::setMass(BodyId id, float mass) {
    Body* body = find(id);
    if (!body || !body->dynamic || !(mass > 0)) return;
    btVector3 inertia(0, 0, 0);
    body->shape->calculateLocalInertia(mass, inertia);
    body->rigid->setMassProps(mass, inertia);
    body->rigid->updateInertiaTensor();
    applyGravity(*body);  // Bullet keeps gravity as a force: refresh it for the new mass
}

void BulletSimulation::setUseGravity(BodyId id, bool useGravity) {
    Body* body = find(id);
    if (!body) return;
    body->useGravity = useGravity;
    applyGravity(*body);
    body->rigid->activate(true);
}

void BulletSimulation::setDrag(BodyId id, float drag, float angularDrag) {
    if (Body* body = find(id)) body->rigid->setDamping(damping(drag), damping(angularDrag));
}

void BulletSimulation::setMaxAngularVelocity(BodyId id, float radiansPerSecond) {
    Body* body = find(id);
    if (!body) return;
    body->maxAngularVelocity = radiansPerSecond;
    limitTurning(*body);
}

void BulletSimulation::addForce(BodyId id, Vec3 force, ForceMode mode) {
    Body* body = find(id);
    if (!body || !body->dynamic) return;
    btRigidBody& rigid = *body->rigid;
    btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->pendingVelocityRate += f * rigid.getInvMass();
            break;
        case ForceMode::Acceleration:
            body->pendingVelocityRate += f;
            break;
        case ForceMode::Impulse:
            rigid.setLinearVelocity(rigid.getLinearVelocity() + f * rigid.getInvMass());
            break;
        case ForceMode::VelocityChange:
            rigid.setLinearVelocity(rigid.getLinearVelocity() + f);
            break;
    }
    rigid.activate(true);
}

void BulletSimulation::addTorque(BodyId id, Vec3 torque, ForceMode mode) {
    Body* body = find(id);
    if (!body || !body->dynamic) return;
    btRigidBody& rigid = *body->rigid;
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->pendingTurnRate += rigid.getInvInertiaTensorWorld() * t;
            break;
        case ForceMode::Acceleration:
            body->pendingTurnRate += t;
            break;
        case ForceMode::Impulse:
            rigid.setAngularVelocity(rigid.getAngularVelocity() +
                                     rigid.getInvInertiaTensorWorld() * t);
            limitTurning(*body);
            break;
        case ForceMode::VelocityChange:
            rigid.setAngularVelocity(rigid.getAngularVelocity() + t);
            limitTurning(*body);
            break;
    }
    rigid.activate(true);
}

}  // namespace stagehand::bullet
