// Base of the components that take part in a scene's physics: rigid bodies and static colliders.
// It holds what both have (a collision shape, friction, bounciness) and the membership in the
// scene's PhysicsSpace: joining at start, leaving when destroyed, sitting out while inactive.
// Main thread only. The simulation owns the body; the member keeps its id.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/physics_simulation.h"

namespace stagehand {

class PhysicsSpace;

class PhysicsMember : public Component {
    STAGEHAND_COMPONENT_TYPE(PhysicsMember)

  public:
    PhysicsMember() = default;
    // A copy has the settings only; it joins a space of its own at its start.
    PhysicsMember(const PhysicsMember& other);

    CollisionShape shape;
    float friction = 0.5f;  // combined with the other body's by product
    float bounciness = 0;   // 0 (no bounce) .. 1, combined with the other body's by product

    void onStart() override { join(); }
    void onDestroyed() override;

    // True once the body is in a simulation.
    bool inSimulation() const;

  protected:
    // What the body is made of, from the fields and the object's world placement.
    virtual BodySettings settings() const = 0;
    // After each step of the space, for members that move.
    virtual void afterStep(PhysicsSimulation&, BodyId) {}

    // Enters the scene's space if not in yet; false when that cannot happen (no space or no
    // engine). The simulation and the id are valid until the member or the space goes.
    bool join();
    PhysicsSimulation* simulation() const;
    BodyId body() const { return body_; }
    // The shape in world units: scaled by the object's world scale, degenerate sizes mended.
    CollisionShape worldShape() const;

  private:
    friend class PhysicsSpace;
    Ref<PhysicsSpace> space_;
    BodyId body_ = kNoBody;
    bool enabledInSimulation_ = true;
};

}  // namespace stagehand
