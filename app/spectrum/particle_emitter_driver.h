// A driver that emits particles from the emitter on its own object: each frame, the level scalar
// rounded to the nearest whole number (halves to the even one: 2.5 gives 2, 3.5 gives 4).
// Main thread only; the emitter link is weak.
#pragma once

#include "app/spectrum/property_driver.h"
#include "engine/particles/particle_emitter.h"

namespace stagehand {

class ParticleEmitterDriver : public PropertyDriver {
    STAGEHAND_COMPONENT(ParticleEmitterDriver)

  public:
    Ref<ParticleEmitter> ps;  // found at start

    void onStart() override;
    void DoLevel() override;
};

// x rounded to the nearest integer, halves to the even neighbour; 0 for what is not a number,
// limited to the int range.
int roundHalfToEven(float x);

}  // namespace stagehand
