// The particle emitter driver; see particle_emitter_driver.h.
#include "app/spectrum/particle_emitter_driver.h"

#include <cmath>
#include <limits>

#include "app/spectrum/driven_component.h"

namespace stagehand {

// Rounds the level scalar to a whole particle count and emits that many each frame. The limits are
// tested before the cast because converting a float outside the int range is undefined. An exact
// half is rounded at half scale and doubled, which always lands on an even number: 2.5 becomes 2 *
// round(1.25) = 2.
int roundHalfToEven(float x) {
    if (std::isnan(x)) return 0;
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (x >= kLimit) return std::numeric_limits<int>::max();
    if (x <= -kLimit) return std::numeric_limits<int>::min();
    float r = std::round(x);  // halves away from zero
    if (std::fabs(x - std::trunc(x)) == 0.5f) r = 2.0f * std::round(x / 2.0f);
    return static_cast<int>(r);
}

void ParticleEmitterDriver::onStart() {
    ps = findDrivenComponent<ParticleEmitter>(*this,
                                              "ParticleEmitterDriver can't find a ParticleSystem.");
}

void ParticleEmitterDriver::DoLevel() {
    if (ParticleEmitter* emitter = ps.get()) emitter->emit(roundHalfToEven(LevelScalar()));
}

}  // namespace stagehand
