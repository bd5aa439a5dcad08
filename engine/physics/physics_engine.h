// The world service that makes rigid-body simulations: one per scene that holds physics (see
// PhysicsSpace). A backend provides it (backends/bullet); the runner and tests add it to the
// world. Main thread only; each simulation is owned by whoever asked for it.
#pragma once

#include <memory>

#include "engine/core/service.h"
#include "engine/physics/physics_simulation.h"

namespace stagehand {

class PhysicsEngine : public Service {
  public:
    virtual std::unique_ptr<PhysicsSimulation> createSimulation() = 0;
};

}  // namespace stagehand
