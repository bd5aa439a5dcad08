// The vocal strip's equaliser in the ringing trainer: the high-pass filter every strip has, and
// six notch filters (peaking cuts) the user sets one by one. Audio thread once set up (no
// allocation, no locks); one owner.
#pragma once

#include <array>
#include <complex>
#include <cstddef>

#include "app/meter/biquad.h"

namespace stagehand {

struct NotchSetting {
    bool on = false;
    double frequency = 1000;  // Hz
    float depth = -6;         // dB, below 0
    float q = 10;
};

class StripEq {
  public:
    static constexpr std::size_t kNotches = 6;
    static constexpr double kHighPassHz = 80;  // a vocal strip's usual high-pass

    explicit StripEq(int sampleRate = 48000);
    StripEq(const StripEq& other);
    StripEq& operator=(const StripEq& other);

    // 0 turns the high-pass off.
    void setHighPass(double frequency);
    // An index past the last notch is ignored.
    void setNotch(std::size_t index, const NotchSetting& notch);
    const NotchSetting& notch(std::size_t index) const { return notches_[index % kNotches]; }
    std::size_t notchesOn() const;
    int sampleRate() const { return sampleRate_; }

    double process(double x) {
        for (std::size_t i = 0; i < stageCount_; ++i) x = stages_[i]->step(x);
        return x;
    }
    // The same over a block, in place. The sections run skewed (each a sample behind the one
    // before it), so their recursions overlap instead of waiting on each other.
    void process(double* block, std::size_t count);
    void clear();
    // The notches' and high-pass's response at a frequency.
    std::complex<double> response(double frequency) const;
    // The notches alone.
    std::complex<double> notchResponse(double frequency) const;

  private:
    int sampleRate_;
    bool highPassOn_ = true;
    meter::Biquad highPass_;
    std::array<NotchSetting, kNotches> notches_{};
    std::array<meter::Biquad, kNotches> sections_{};
    std::array<std::size_t, kNotches> order_{};  // the notches that are on
    std::size_t active_ = 0;
    // The high-pass (when on) and the notches that are on, in the order they run.
    std::array<meter::Biquad*, kNotches + 1> stages_{};
    std::size_t stageCount_ = 0;
    void gatherStages();
};

}  // namespace stagehand
