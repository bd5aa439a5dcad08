// Room acoustic figures of an impulse response per octave band, 125 Hz to 8 kHz: the band is
// filtered as the meter's band filters are (Butterworth, 6 poles), the decay curve is the
// Schroeder backward integral of its energy less the noise floor's, cut where the decay meets
// the floor with the energy beyond made up from the fitted decay, and
//   EDT from 0 to -10 dB, T20 from -5 to -25 dB, T30 from -5 to -35 dB (least-squares line,
//   extrapolated to 60 dB), C50 and C80 (early to late energy, from the arrival of the sound:
//   the first sample within 20 dB of the peak).
// A figure the decay's range above the noise does not cover (its lower end needs 10 dB of
// room above the noise floor) is left empty. Main thread; allocates.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace stagehand::system {

struct DecayFigures {
    double centreHz = 0;
    std::optional<double> edt, t20, t30;  // seconds
    std::optional<double> c50, c80;       // dB
    double rangeDb = 0;                   // from the peak's level down to the noise floor
};

// The octave band centres analysed.
constexpr std::array<double, 7> kDecayBands = {125, 250, 500, 1000, 2000, 4000, 8000};

// The decay curve of an energy sequence in dB (0 dB at index 0), integrated backwards from
// `end` (exclusive) with `tailEnergy` added for what lies beyond it; -inf-safe (floored).
std::vector<double> schroederCurve(std::span<const double> energy, std::size_t end,
                                   double tailEnergy);

// The figures of one band-filtered (or broadband) response.
DecayFigures analyseDecayBand(std::span<const double> ir, double sampleRate);

// All octave bands.
std::vector<DecayFigures> analyseDecay(std::span<const double> ir, double sampleRate);

}  // namespace stagehand::system
