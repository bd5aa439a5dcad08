// The force driver; see force_driver.h.
#include "app/spectrum/force_driver.h"

#include "app/spectrum/driven_component.h"
#include "engine/core/log.h"

namespace stagehand {

// Looks up the body once at start, then turns each frame's level vector into a push on it. The
// mode, type and limit are read from q, while the vector comes from this driver's own
// LevelVector().
void ForceDriver::onStart() {
    rb = findDrivenComponent<RigidBody>(*this, "ForceDriver can't find a RigidBody.");
}

void ForceDriver::DoLevel() {
    const ForceDriver* q = kindSettings<ForceDriver>();
    if (!q) return;
    RigidBody* body = rb.get();
    if (!body) {
        // A body that is gone brings every later frame through here, so the flag keeps it to one
        // warning.
        if (!_reportedBodyGone)
            log::warning("ForceDriver's RigidBody was destroyed; nothing is pushed", &object());
        _reportedBodyGone = true;
        return;
    }
    const Vec3 v = LevelVector();
    switch (q->forceType) {
        case ForceType::Force:
            body->addForce(v, q->forceMode, Axes::World);
            break;
        case ForceType::Torque:
            // Set again on each push, so a changed limit reaches the body.
            body->setMaxAngularVelocity(q->maxAngularVelocity);
            body->addTorque(v, q->forceMode, Axes::World);
            break;
        case ForceType::RelativeForce:
            body->addForce(v, q->forceMode, Axes::Body);
            break;
        case ForceType::RelativeTorque:
            body->setMaxAngularVelocity(q->maxAngularVelocity);
            body->addTorque(v, q->forceMode, Axes::Body);
            break;
    }
}

}  // namespace stagehand
