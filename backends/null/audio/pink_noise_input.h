// A stand-in microphone that hears pink noise (-3 dB per octave), repeatable from run to run (a
// fixed seed). AMPLITUDE sets the RMS level of a sine of that peak amplitude (amplitude / sqrt 2),
// so a meter reads noise:0.5 like sine:F:0.5. Opened on the main thread, read on the audio thread.
#pragma once

#include <cstdint>

#include "engine/audio/realtime/capture_input.h"
#include "engine/audio/realtime/pink_noise.h"

namespace stagehand {

class PinkNoiseInput final : public realtime::CaptureInput {
  public:
    explicit PinkNoiseInput(float amplitude, std::uint32_t seed = 0x5eed1234u);
    std::size_t read(float* out, std::size_t wanted, std::size_t capacity) noexcept override;

  private:
    realtime::PinkNoise noise_;
    float scale_ = 1;
};

}  // namespace stagehand
