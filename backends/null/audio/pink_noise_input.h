// A stand-in microphone that hears pink noise (-3 dB per octave), repeatable from run to run (a
// fixed seed). AMPLITUDE sets the RMS level of a sine of that peak amplitude (amplitude / sqrt 2),
// so a meter reads noise:0.5 like sine:F:0.5. Opened on the main thread, read on the audio thread.
#pragma once

#include <cstdint>

#include "engine/audio/realtime/capture_input.h"

namespace stagehand {

class PinkNoiseInput final : public realtime::CaptureInput {
  public:
    explicit PinkNoiseInput(float amplitude, std::uint32_t seed = 0x5eed1234u);
    std::size_t read(float* out, std::size_t wanted, std::size_t capacity) noexcept override;

  private:
    // White noise through a bank of first-order filters whose sum falls at 3 dB per octave.
    struct Filter {
        std::uint32_t state;
        float b[7] = {0, 0, 0, 0, 0, 0, 0};
        float next();
    };
    Filter filter_;
    float scale_ = 1;
};

}  // namespace stagehand
