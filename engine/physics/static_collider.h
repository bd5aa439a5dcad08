// A static collider: a shape at its object's world placement (taken at start) that bodies
// collide with and never move: floors, walls. Main thread only.
#pragma once

#include "engine/physics/physics_member.h"

namespace stagehand {

class StaticCollider : public PhysicsMember {
    STAGEHAND_COMPONENT(StaticCollider)

  protected:
    BodySettings settings() const override;
};

}  // namespace stagehand
