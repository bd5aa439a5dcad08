// Calibration of the meter: the offset found by measuring a reference source (94 or 114 dB at
// 1 kHz) for 5 s, refused with a reason when the tone is not clean, and a microphone correction
// read from a text file of "frequency dB" lines. Pure code; any single thread; one owner.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/meter/input_samples.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {

enum class CalibrationRefusal { NoSignal, Clipped, NoTone, Unsteady };

// Measures the level of the reference tone in the 1 kHz one-third-octave band over the first 5 s
// it is fed (after a short settling time of the band filter); then offset = reference - that
// level (before any offset). The band leaves out DC, rumble and hum; the run is refused when the
// input clipped (a sample at kOverloadLevel), when the band holds less than 90 % of the signal's
// energy (no calibrator tone) or when the band level varied by more than 0.2 dB over the run.
class CalibrationRun {
  public:
    static constexpr double kSeconds = 5;
    static constexpr double kMinimumBandShare = 0.9;  // of the signal's energy
    static constexpr double kMaximumVariationDb = 0.2;
    CalibrationRun(double referenceDb, int sampleRate);
    ~CalibrationRun();
    CalibrationRun(const CalibrationRun&) = delete;
    CalibrationRun& operator=(const CalibrationRun&) = delete;

    void process(std::span<const float> samples);
    bool done() const { return count_ >= needed_; }
    // 0..1
    double progress() const { return double(count_) / double(needed_); }
    // The offset once done; none before, or when the run was refused.
    std::optional<double> offset() const;
    // Why a finished run gave no offset; none before it ends or when it gave one.
    std::optional<CalibrationRefusal> refusal() const;
    // The refusal in words, for the screen and the log; empty when there is none.
    std::string refusalReason() const;
    // The figures behind the decision, once done: the 1 kHz band's share of the energy (0..1)
    // and the spread of its level over the run (dB).
    double bandShare() const;
    double variationDb() const;
    // Samples that were not finite; each was measured as 0.
    std::size_t nonFiniteSamples() const { return nonFiniteSamples_; }

  private:
    void finishInterval();

    double reference_;
    std::size_t needed_, count_ = 0;
    std::size_t settle_, interval_;  // samples
    std::unique_ptr<ThirdOctaveBank> bank_;
    double sum_ = 0;  // of every sample squared after the settling time
    bool clipped_ = false;
    std::vector<double> input_;  // a piece of the input, checked
    std::vector<float> clean_;   // the same with its non-finite samples replaced
    std::size_t nonFiniteSamples_ = 0;
    std::vector<double> intervalLevels_;  // the band's level in each interval, dB
};

// The microphone's response at a set of frequencies, as its calibration sheet gives it (a
// microphone that reads 1 dB high at 4 kHz has "4000 1"); corrected level = measured - response.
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
// The same for a file ("it cannot be read" when it cannot); its text in text, when given.
MicCorrectionResult readMicCorrectionFile(const std::filesystem::path& file,
                                          std::string* text = nullptr);
// Which correction it is in a few words: "12 points, 20 to 20000 Hz, -4.0 to +3.5 dB".
std::string describeMicCorrection(const MicCorrection& correction);

}  // namespace stagehand::meter

namespace stagehand::meter {

// The correction at each band centre of the one-third-octave bank.
std::array<double, kBandCount> bandCorrections(const MicCorrection& correction);

}  // namespace stagehand::meter
