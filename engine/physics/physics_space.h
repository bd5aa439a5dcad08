// The physics of one scene: a component that owns the scene's rigid-body simulation, steps it at
// the world's fixed tick and writes the bodies' placements back into their objects. Bodies and
// static colliders join the space of their own scene when they start; a scene without one gets
// one made for it then (a root object "Physics Space"). The simulation comes from the world's
// PhysicsEngine service; without that service bodies stay where they are (one log line).
// Main thread only. The space owns its simulation and, through it, every body in it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/physics_simulation.h"

namespace stagehand {

class PhysicsMember;
class Scene;

class PhysicsSpace : public Component {
    STAGEHAND_COMPONENT(PhysicsSpace)

  public:
    PhysicsSpace() = default;
    // A copy has the settings, not the bodies: it makes a simulation of its own when first used.
    PhysicsSpace(const PhysicsSpace& other) : Component(other), gravity(other.gravity) {}

    Vec3 gravity{0, -9.81f, 0};  // metres per second squared
    void setGravity(Vec3 g);

    // The space of a live scene, made when the scene has none; null for a scene outside the loop.
    static PhysicsSpace* of(Scene& scene);

    // The simulation, made on first use; null when the world has no physics engine.
    PhysicsSimulation* simulation();
    std::size_t memberCount() const { return members_.size(); }

    void onTick() override;
    void onDestroyed() override;

  private:
    friend class PhysicsMember;
    BodyId join(PhysicsMember& member, const BodySettings& settings);

    std::unique_ptr<PhysicsSimulation> simulation_;
    std::vector<Ref<PhysicsMember>> members_;
    bool warnedNoEngine_ = false;
    bool closed_ = false;  // destroyed: nothing joins any more
};

}  // namespace stagehand
