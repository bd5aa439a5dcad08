// The Bullet physics engine service. Main thread only.
#include "backends/bullet/bullet_physics.h"

#include "backends/bullet/bullet_simulation.h"

namespace stagehand::bullet {

std::unique_ptr<PhysicsSimulation> BulletPhysics::createSimulation() {
    return std::make_unique<BulletSimulation>();
}

}  // namespace stagehand::bullet
