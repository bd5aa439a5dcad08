// Membership of a body in its scene's physics space. Main thread only.
#include "engine/physics/physics_member.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_space.h"

namespace stagehand {
namespace {

// Ties a component to one body in its scene's physics space. join() gets the space, hands it the
// subclass's settings() and keeps the returned id. From then on the simulation is reached through
// simulation(), which gives null unless both the space and a valid id are there, so leaving is
// harmless for a member that never joined.
constexpr float kMinimumSize = 0.001f;  // metres; a smaller shape would make the solver unstable

}  // namespace

// The space and body id keep their defaults; sharing the id would let the copy remove the
// original's body.
PhysicsMember::PhysicsMember(const PhysicsMember& other)
    : Component(other),
      shape(other.shape),
      friction(other.friction),
      bounciness(other.bounciness) {}

bool PhysicsMember::join() {
    if (simulation()) return true;
    Scene* scene = object().scene();
    PhysicsSpace* space = scene ? PhysicsSpace::of(*scene) : nullptr;
    if (!space) return false;
    BodyId id = space->join(*this, settings());
    if (id == kNoBody) return false;
    space_ = space;
    body_ = id;
    // A new body counts as enabled; the space's next tick disables it if the member is not live.
    enabledInSimulation_ = true;
    return true;
}

void PhysicsMember::onDestroyed() {
    if (PhysicsSimulation* sim = simulation()) sim->removeBody(body_);
    // The space drops members with this id at its next tick.
    body_ = kNoBody;
}

bool PhysicsMember::inSimulation() const {
    return simulation() != nullptr;
}

PhysicsSimulation* PhysicsMember::simulation() const {
    PhysicsSpace* space = space_.get();
    return space && body_ != kNoBody ? space->simulation_.get() : nullptr;
}

CollisionShape PhysicsMember::worldShape() const {
    Vec3 scale = object().worldScale();
    CollisionShape out = shape;
    bool mended = false;
    auto mend = [&mended](float v) {
        // The sign goes because a mirrored scale still has a positive size. NaN fails the
        // comparison below and infinity the finite test, so both become the minimum.
        v = std::fabs(v);
        if (v >= kMinimumSize && std::isfinite(v)) return v;
        mended = true;
        return kMinimumSize;
    };
    if (shape.kind == ShapeKind::Box) {
        out.size = {mend(shape.size.x * scale.x), mend(shape.size.y * scale.y),
                    mend(shape.size.z * scale.z)};
    } else {
        // One radius cannot stretch unevenly, so the largest axis wins: radius 0.5 under scale (1,
        // 2, -3) becomes 1.5.
        float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        out.radius = mend(shape.radius * s);
    }
    if (mended)
        log::warning("Physics shape of '" + object().name() + "' has a size below " +
                         std::to_string(kMinimumSize) + " m or not a number; using that minimum",
                     &object());
    return out;
}

}  // namespace stagehand
