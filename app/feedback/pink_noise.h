// Seeded pink noise (-3 dB per octave) for the ringing trainer's test bursts and its tone-loss
// pass: white noise from a small generator of our own through the usual sum of first-order
// filters, so a seed gives the same noise everywhere. Any thread; one owner.
#pragma once

#include <cstdint>
#include <span>

namespace stagehand {

class PinkNoise {
  public:
    explicit PinkNoise(std::uint32_t seed = 0x9e3779b9u) : state_(seed ? seed : 1) {}
    // About unit RMS.
    float next();
    // Fills out at the given RMS.
    void fill(std::span<float> out, float rms);

  private:
    std::uint32_t state_;
    float b_[7] = {0, 0, 0, 0, 0, 0, 0};
};

}  // namespace stagehand
