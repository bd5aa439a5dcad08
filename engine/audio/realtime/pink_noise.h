// Seeded pink noise (-3 dB per octave): white noise from a small xorshift generator through the
// usual bank of first-order filters, so a seed gives the same noise everywhere. The one generator
// for the stand-in microphones, the trainers' test bursts and measurement passes. Real-time safe
// (no allocation, no locks); any thread, one owner.
#pragma once

#include <cstdint>
#include <span>

namespace stagehand::realtime {

class PinkNoise {
  public:
    explicit PinkNoise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
    // About unit RMS. Inline: the audio thread calls it once a sample.
    float next() noexcept {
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
    // Fills out at the given RMS.
    void fill(std::span<float> out, float rms) noexcept;

  private:
    std::uint32_t state_;
    float b_[7] = {0, 0, 0, 0, 0, 0, 0};
};

}  // namespace stagehand::realtime
