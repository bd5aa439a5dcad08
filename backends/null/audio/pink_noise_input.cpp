// Pink noise stand-in microphone; see pink_noise_input.h. read() runs on the audio thread.
#include "backends/null/audio/pink_noise_input.h"

#include <cmath>

namespace stagehand {

float PinkNoiseInput::Filter::next() {
    // xorshift32 white noise, uniform in -1 .. 1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const float white = static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    // Pole/zero bank accurate to about 0.05 dB above 10 Hz at 44.1 kHz.
    b[0] = 0.99886f * b[0] + white * 0.0555179f;
    b[1] = 0.99332f * b[1] + white * 0.0750759f;
    b[2] = 0.96900f * b[2] + white * 0.1538520f;
    b[3] = 0.86650f * b[3] + white * 0.3104856f;
    b[4] = 0.55000f * b[4] + white * 0.5329522f;
    b[5] = -0.7616f * b[5] - white * 0.0168980f;
    const float pink = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362f;
    b[6] = white * 0.115926f;
    return pink;
}

PinkNoiseInput::PinkNoiseInput(float amplitude, std::uint32_t seed) : filter_{seed ? seed : 1u} {
    // Measure the bank's RMS on a copy once, so the level is exact for this seed.
    Filter probe = filter_;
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
    for (std::size_t i = 0; i < wanted; ++i) out[i] = filter_.next() * scale_;
    return wanted;
}

}  // namespace stagehand
