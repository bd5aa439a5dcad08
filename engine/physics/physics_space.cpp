// The physics of one scene: makes the simulation, steps it at each fixed tick, keeps the members
// in step with their objects' active state and writes back the moving bodies. Main thread only.
#include "engine/physics/physics_space.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/physics/physics_engine.h"
#include "engine/physics/physics_member.h"

namespace stagehand {

// Runs one scene's physics, from finding or making the space to tearing it down. Members enter
// through join(), which creates the simulation on first need. Each tick first drops members that
// have left, then matches each body's enabled state to its member, steps, and lets the enabled
// members react to the result.
PhysicsSpace* PhysicsSpace::of(Scene& scene) {
    for (const auto& root : scene.roots())
        if (auto* space = root->findInChildren<PhysicsSpace>(true)) return space;
    if (!scene.live()) return nullptr;
    return &scene.createRoot("Physics Space").add<PhysicsSpace>();
}

void PhysicsSpace::setGravity(Vec3 g) {
    gravity = g;
    // The field is copied into the simulation when that is made, so a later change must come
    // through here to take effect.
    if (simulation_) simulation_->setGravity(g);
}

PhysicsSimulation* PhysicsSpace::simulation() {
    // Once closed this returns null instead of making a second simulation for a destroyed space.
    if (simulation_ || closed_) return simulation_.get();
    auto* engine = world().service<PhysicsEngine>();
    if (!engine) {
        if (!warnedNoEngine_)
            log::error("No physics engine is installed; the rigid bodies of this scene stay still",
                       &object());
        warnedNoEngine_ = true;
        return nullptr;
    }
    simulation_ = engine->createSimulation();
    simulation_->setGravity(gravity);
    return simulation_.get();
}

BodyId PhysicsSpace::join(PhysicsMember& member, const BodySettings& settings) {
    PhysicsSimulation* sim = simulation();
    if (!sim) return kNoBody;
    members_.emplace_back(member);
    return sim->addBody(settings);
}

void PhysicsSpace::onTick() {
    PhysicsSimulation* sim = simulation_.get();
    if (!sim) return;
    // Must come first: the loops below use each reference without testing it.
    std::erase_if(members_, [](const Ref<PhysicsMember>& m) { return !m || m->body_ == kNoBody; });
    for (const Ref<PhysicsMember>& ref : members_) {
        PhysicsMember& m = *ref;
        // Calls the simulation only when the state has changed since the last tick.
        if (bool live = m.isLive(); live != m.enabledInSimulation_) {
            sim->setEnabled(m.body_, live);
            m.enabledInSimulation_ = live;
        }
    }
    sim->step(world().clock().tickSeconds);
    for (const Ref<PhysicsMember>& ref : members_)
        if (ref->enabledInSimulation_) ref->afterStep(*sim, ref->body_);
}

void PhysicsSpace::onDestroyed() {
    closed_ = true;
    // With their ids reset, surviving members see no simulation and will not try to remove bodies
    // that are gone.
    for (const Ref<PhysicsMember>& m : members_)
        if (m) m->body_ = kNoBody;
    members_.clear();
    simulation_.reset();
}

}  // namespace stagehand
