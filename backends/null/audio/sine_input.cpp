// The sine stand-in microphone; see sine_input.h. read() runs on the audio thread.
#include "backends/null/audio/sine_input.h"

#include <cmath>
#include <numbers>

namespace stagehand {

SineInput::SineInput(double frequency, float amplitude, int sampleRate)
    : step_(sampleRate > 0 ? frequency / sampleRate : 0.0), amplitude_(amplitude) {}

std::size_t SineInput::read(float* out, std::size_t wanted, std::size_t) noexcept {
    for (std::size_t i = 0; i < wanted; ++i) {
        out[i] = amplitude_ * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase_));
        phase_ += step_;
        phase_ -= std::floor(phase_);
    }
    return wanted;
}

}  // namespace stagehand
