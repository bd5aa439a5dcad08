// Speeds up its object's particle emitter with the level: each level call sets the simulation
// speed to 1 + the level scalar (silence plays at normal speed, a level of 1 doubles it). Without
// an emitter on the object it does nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

class ParticleEmitter;
class PropertyDriver;

class SimulationSpeed : public Component {
    STAGEHAND_COMPONENT(SimulationSpeed)

  public:
    // ---- State, found at start ----
    Ref<ParticleEmitter> ps;

    void OnLevel(PropertyDriver& driver);

    void onStart() override;
};

}  // namespace stagehand
