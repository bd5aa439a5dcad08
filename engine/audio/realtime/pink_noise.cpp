// Seeded pink noise; see pink_noise.h.
#include "engine/audio/realtime/pink_noise.h"

namespace stagehand::realtime {

float PinkNoise::next() noexcept {
    // xorshift32 white noise, uniform in -1 .. 1.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    const float white = float(state_) * (2.0f / 4294967296.0f) - 1.0f;
    // Pole/zero bank accurate to about 0.05 dB above 10 Hz at 44.1 kHz.
    b_[0] = 0.99886f * b_[0] + white * 0.0555179f;
    b_[1] = 0.99332f * b_[1] + white * 0.0750759f;
    b_[2] = 0.96900f * b_[2] + white * 0.1538520f;
    b_[3] = 0.86650f * b_[3] + white * 0.3104856f;
    b_[4] = 0.55000f * b_[4] + white * 0.5329522f;
    b_[5] = -0.7616f * b_[5] - white * 0.0168980f;
    const float pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362f;
    b_[6] = white * 0.115926f;
    // The sum's RMS for this white noise is about 1.764.
    return pink * (1.0f / 1.764f);
}

void PinkNoise::fill(std::span<float> out, float rms) noexcept {
    for (float& x : out) x = rms * next();
}

}  // namespace stagehand::realtime
