// The physics engine over Bullet (single precision): a world service that makes one Bullet
// dynamics world per scene space. Main thread only.
#pragma once

#include <memory>

#include "engine/physics/physics_engine.h"

namespace stagehand::bullet {

class BulletPhysics final : public PhysicsEngine {
  public:
    std::unique_ptr<PhysicsSimulation> createSimulation() override;
};

}  // namespace stagehand::bullet
