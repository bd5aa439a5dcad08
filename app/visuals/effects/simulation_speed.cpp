// The emitter's speed; see simulation_speed.h.
#include "app/visuals/effects/simulation_speed.h"

#include "app/spectrum/property_driver.h"
#include "engine/core/scene_object.h"
#include "engine/particles/particle_emitter.h"

namespace stagehand {

void SimulationSpeed::onStart() {
    // The lookup happens here and not in OnLevel, so an emitter added to the object afterwards is
    // not picked up.
    ps = Ref<ParticleEmitter>(object().find<ParticleEmitter>());
}

void SimulationSpeed::OnLevel(PropertyDriver& driver) {
    // Each call replaces the speed instead of adding to it, so nothing builds up: a level of 0.5
    // gives 1.5 however often it comes.
    if (ParticleEmitter* emitter = ps.get()) emitter->simulationSpeed = driver.LevelScalar() + 1;
}

}  // namespace stagehand
