// What code that colours a particle emitter needs of it: the colour new particles are born with.
// An emitter component also derives from this, so a colouring component finds it on its object
// by this interface alone. Main thread only.
#pragma once

#include "engine/core/math.h"

namespace stagehand {

class ParticleStartColor {
  public:
    virtual ~ParticleStartColor() = default;
    // Particles emitted from now on are born with this constant colour.
    virtual void setStartColor(Color color) = 0;
};

}  // namespace stagehand
