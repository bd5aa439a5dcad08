// The bands of the analyzer screen: fractional-octave bands of 1/1 to 1/24 octave on the base-ten
// centres (1 kHz times 10^(3x/10b) for odd b, times 10^(3(2x+1)/20b) for even b) from 20 Hz to
// 20 kHz, each band's edges at its centre times 10^(∓3/20b). The one-third-octave bands are those
// of the meter's filter bank (25 Hz to 16 kHz). Pure code.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagehand::rta {

enum class BandResolution { Octave, Third, Sixth, Twelfth, TwentyFourth };

inline constexpr std::array<BandResolution, 5> kAllResolutions = {
    BandResolution::Octave, BandResolution::Third, BandResolution::Sixth, BandResolution::Twelfth,
    BandResolution::TwentyFourth};

// 1, 3, 6, 12 or 24.
int bandsPerOctave(BandResolution resolution);
// "1/1", "1/3", ... "1/24".
std::string_view resolutionName(BandResolution resolution);
std::optional<BandResolution> resolutionFromName(std::string_view name);

struct Band {
    double centre;  // exact, Hz
    double lower, upper;
};

// The bands of a resolution, lowest first.
std::vector<Band> rtaBands(BandResolution resolution);

// A frequency as the screen prints it, to three figures: "20.0 Hz", "125 Hz", "1.00 kHz",
// "12.5 kHz".
std::string frequencyLabel(double hz);

// The frequencies a frequency axis is labelled at: 20, 31.5, 50, 100, 200, 500 Hz, 1, 2, 5, 10
// and 20 kHz (those within [low, high]).
std::vector<double> axisFrequencies(double low, double high);

}  // namespace stagehand::rta
