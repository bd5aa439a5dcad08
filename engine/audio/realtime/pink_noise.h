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
    // About unit RMS.
    float next() noexcept;
    // Fills out at the given RMS.
    void fill(std::span<float> out, float rms) noexcept;

  private:
    std::uint32_t state_;
    float b_[7] = {0, 0, 0, 0, 0, 0, 0};
};

}  // namespace stagehand::realtime
