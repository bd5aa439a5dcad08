// The microphone correction as a filter on the meter's input, ahead of the weightings and the
// band bank: a cascade of second-order peaking sections at the one-third-octave centres from
// 12.5 Hz to 16 kHz (below 0.42 of the rate), a low shelf at 10 Hz and a high shelf at 10 kHz,
// whose gains are fitted so that the cascade's gain follows the negated response curve (the
// correction file gives the microphone's response; corrected level = measured - response). It
// follows a smooth curve within 0.05 dB at 96 kHz and 0.2 dB at 44.1 and 48 kHz from 25 Hz to
// 16 kHz, and rounds a corner of the curve over about a third of an octave. The sections are
// minimum phase, so the correction adds no delay. Double precision; one owner (any single thread).
#pragma once

#include <cstddef>
#include <vector>

#include "app/meter/biquad.h"
#include "app/meter/calibration.h"

namespace stagehand::meter {

class MicCorrectionFilter {
  public:
    MicCorrectionFilter(const MicCorrection& correction, int sampleRate);

    // Filters count samples from in to out (they may be the same buffer).
    void run(const double* in, double* out, std::size_t count);
    void clear();
    // The designed filter's gain in decibels at frequency f (about -correction.at(f)).
    double responseDecibels(double f) const;

  private:
    double sampleRate_;
    std::vector<Biquad> sections_;
};

}  // namespace stagehand::meter
