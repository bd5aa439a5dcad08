// A driver that pushes the rigid body on its own object with the level vector, once per frame:
// as a force or a torque, in world axes or the body's own, in one of the force modes. A torque
// first sets the body's turning limit to maxAngularVelocity. The mode, type and limit may come
// from a shared ForceDriver; a shared driver of another kind is an invalid cast (logged once per
// driver) and pushes nothing. Main thread only; the body link is weak.
#pragma once

#include "app/spectrum/property_driver.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigid_body.h"

namespace stagehand {

enum class ForceType { Force = 0, Torque = 1, RelativeForce = 2, RelativeTorque = 3 };

class ForceDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(ForceDriver)

  public:
    Ref<RigidBody> rb;  // found at start
    ForceMode forceMode = ForceMode::Force;
    ForceType forceType = ForceType::Force;
    float maxAngularVelocity = 7;  // radians per second

    void onStart() override;
    void DoLevel() override;

  private:
    bool _reportedBodyGone = false;
};

}  // namespace stagehand
