// Calibration of the meter: the offset found by measuring a reference source (94 or 114 dB at
// 1 kHz) for 5 s, and a microphone correction read from a text file of "frequency dB" lines.
// Pure code; any single thread; one owner.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {

// Measures the Z-weighted mean square of the first 5 s it is fed; then offset = reference -
// measured level (before any offset).
class CalibrationRun {
  public:
    static constexpr double kSeconds = 5;
    CalibrationRun(double referenceDb, int sampleRate);

    void process(std::span<const float> samples);
    bool done() const { return count_ >= needed_; }
    // 0..1
    double progress() const { return double(count_) / double(needed_); }
    // The offset once done; none before, or when the source gave no signal.
    std::optional<double> offset() const;

  private:
    double reference_;
    std::size_t needed_, count_ = 0;
    double sum_ = 0;
};

// The microphone's response at a set of frequencies; corrected level = measured - response.
struct MicCorrection {
    std::vector<std::pair<double, double>> points;  // frequency Hz ascending, dB
    // Linear in log-frequency between points, held flat beyond the ends; 0 with no points.
    double at(double frequency) const;
};

struct MicCorrectionResult {
    std::optional<MicCorrection> correction;
    std::string error;  // names the line when correction is none
};

// Lines of two numbers, frequency and dB (a third, the phase, is allowed and ignored),
// separated by spaces, tabs or a comma; blank lines, lines starting with '#' or '*' and a first
// line in double quotes (a header) are skipped. Frequencies must rise; at least one point.
MicCorrectionResult parseMicCorrection(std::string_view text);

}  // namespace stagehand::meter

namespace stagehand::meter {

// The correction at each band centre of the one-third-octave bank.
std::array<double, kBandCount> bandCorrections(const MicCorrection& correction);

}  // namespace stagehand::meter
