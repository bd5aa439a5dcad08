// A stand-in microphone that hears a sine of a given frequency and peak amplitude. Opened on the
// main thread, read on the audio thread; it owns nothing outside itself.
#pragma once

#include "engine/audio/realtime/capture_input.h"

namespace stagehand {

class SineInput final : public realtime::CaptureInput {
  public:
    SineInput(double frequency, float amplitude, int sampleRate);
    std::size_t read(float* out, std::size_t wanted, std::size_t capacity) noexcept override;

  private:
    double step_;  // cycles per sample
    double phase_ = 0;
    float amplitude_;
};

}  // namespace stagehand
