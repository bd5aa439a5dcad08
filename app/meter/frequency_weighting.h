// The A, C and Z frequency weightings of a sound level meter, designed for one sample rate from
// the analog pole frequencies of the weighting curves, and the curves themselves. The filters run
// in double precision; one instance belongs to one measuring chain (any single thread).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "app/meter/biquad.h"

namespace stagehand::meter {

enum class Weighting { A, C, Z };

constexpr std::array<Weighting, 3> kAllWeightings = {Weighting::A, Weighting::C, Weighting::Z};

char weightingLetter(Weighting weighting);
std::optional<Weighting> weightingFromLetter(std::string_view letter);

// The sample rates the measuring core is designed and checked for.
bool isMeasuringRate(int sampleRate);

// The weighting curve in decibels at frequency f (0 dB at 1 kHz), from the analog poles.
double weightingCurveDecibels(Weighting weighting, double f);

class FrequencyWeighting {
  public:
    FrequencyWeighting(Weighting weighting, int sampleRate);

    Weighting weighting() const { return weighting_; }
    // Filters count samples from in to out (they may be the same buffer).
    void run(const double* in, double* out, std::size_t count);
    void clear();
    // The designed filter's gain in decibels at frequency f.
    double responseDecibels(double f) const;

  private:
    Weighting weighting_;
    double sampleRate_;
    std::array<Biquad, 3> sections_{};
    int sectionCount_ = 0;
    double gain_ = 1;
};

}  // namespace stagehand::meter
