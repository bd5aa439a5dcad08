// The meter's electrical self-test: the checks of a sound level meter that need no acoustic
// source, run with generated signals against figures written independently of the meter's
// design: the tabulated weightings and acceptance limits of the sound level meter standard, the
// band filter mask of the filter standard, percentiles and doses worked out here from their
// definitions. The pieces measured come in as MeterParts, the meter's own by default, so a test
// can hand in a wrong one and see the self-test fail. Pure code; any single thread.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/meter/frequency_weighting.h"
#include "app/meter/sound_level_meter.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {

struct SelfTestRow {
    std::string test;  // "A weighting", "F decay", ...
    std::string item;  // "1000 Hz", "200 ms", ...
    double measured = 0;
    double expected = 0;
    double lower = 0, upper = 0;  // limits of measured - expected
    bool pass = false;
};

// The measuring pieces the self-test runs its signals through.
struct MeterParts {
    // A signal run from rest through one frequency weighting at the sample rate.
    std::function<std::vector<double>(Weighting, int sampleRate, std::span<const double> signal)>
        weight;
    // The mean square of each one-third-octave band over a signal run from rest, leaving out
    // its first `settle` samples.
    std::function<std::array<double, kBandCount>(int sampleRate, std::span<const float> signal,
                                                 std::size_t settle)>
        bands;
    // The level exceeded for `percent` of the time by a series of levels (L10, L50, L90).
    std::function<double(std::span<const double> levels, double percent)> exceeded;
    // The whole meter: time weightings, Leq and exposure, peaks, dose and the level scale.
    std::function<std::unique_ptr<SoundLevelMeter>(const MeterSettings&)> meter;
};

// The meter's own pieces.
MeterParts meterParts();

std::vector<SelfTestRow> runSelfTest(int sampleRate, const MeterParts& parts);
std::vector<SelfTestRow> runSelfTest(int sampleRate);
bool allPass(const std::vector<SelfTestRow>& rows);
// The table as text, one row a line, with a header and a closing summary line.
std::string formatSelfTest(const std::vector<SelfTestRow>& rows, int sampleRate);

// The class 1 acceptance limits of a frequency weighting's deviation from its design goal at the
// one-third-octave frequency index n (-20 = 10 Hz ... 13 = 20 kHz); the lower limit is -inf
// where none is set.
struct ToleranceLimits {
    double upper, lower;
};
ToleranceLimits weightingTolerance(int n);

}  // namespace stagehand::meter
