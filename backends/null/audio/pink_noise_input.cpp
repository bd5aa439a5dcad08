// Pink noise stand-in microphone; see pink_noise_input.h. read() runs on the audio thread.
#include "backends/null/audio/pink_noise_input.h"

#include <cmath>

namespace stagehand {

PinkNoiseInput::PinkNoiseInput(float amplitude, std::uint32_t seed) : noise_(seed) {
    // Measure the bank's RMS on a copy once, so the level is exact for this seed.
    realtime::PinkNoise probe = noise_;
    double sum = 0;
    constexpr int kProbe = 1 << 18;
    for (int i = 0; i < kProbe; ++i) {
        const double v = double(probe.next());
        sum += v * v;
    }
    const double rms = std::sqrt(sum / kProbe);
    scale_ = rms > 0 ? static_cast<float>(double(amplitude) / std::sqrt(2.0) / rms) : 0.0f;
}

std::size_t PinkNoiseInput::read(float* out, std::size_t wanted, std::size_t) noexcept {
    for (std::size_t i = 0; i < wanted; ++i) out[i] = noise_.next() * scale_;
    return wanted;
}

}  // namespace stagehand
