// Seeded pink noise; see pink_noise.h.
#include "engine/audio/realtime/pink_noise.h"

namespace stagehand::realtime {

void PinkNoise::fill(std::span<float> out, float rms) noexcept {
    for (float& x : out) x = rms * next();
}

}  // namespace stagehand::realtime
