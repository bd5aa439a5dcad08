// The frequency weightings of a sound level meter as one table, designed for one sample rate
// from the analog pole frequencies of the weighting curves, and the curves themselves. Every part
// of the meter that deals in weightings (its chains, the per-second log, the command's summary and
// options, the self-test) iterates the table, so a weighting is added by adding a row. The
// filters run in double precision; one instance belongs to one measuring chain (any single
// thread).
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/meter/biquad.h"

namespace stagehand::meter {

// A row of the weighting table; the rows the code refers to by name are named here, in table order.
enum class Weighting : std::size_t { A, C, Z };

// The levels of a weighting reported beside those of the chosen one (bits of a row's masks).
enum ReportedLevel : unsigned {
    kReportLeq = 1,
    kReportFastMax = 2,
    kReportPeak = 4,
    kReportExposure = 8
};
inline constexpr ReportedLevel kReportedLevels[] = {kReportLeq, kReportFastMax, kReportPeak,
                                                    kReportExposure};

// The analog poles of the A, B and C curves, in hertz.
inline constexpr double kPoleLow = 20.598997, kPoleB = 158.48932, kPoleA2 = 107.65265,
                        kPoleA3 = 737.86223, kPoleHigh = 12194.217;

struct WeightingRow {
    char letter;
    // One-pole high-pass sections, then a pair of one-pole low-pass sections (0: none); the
    // curve is their product, taken to gainAt1kHz decibels at 1 kHz.
    std::array<double, 4> highPassHz;
    std::size_t highPassCount;
    double lowPassPairHz;
    double gainAt1kHz;
    unsigned logged;      // the per-second log's columns (ReportedLevel bits)
    unsigned summarised;  // the whole-run summary of `stagehand measure`
};

inline constexpr WeightingRow kWeightingTable[] = {
    {'A',
     {kPoleLow, kPoleLow, kPoleA2, kPoleA3},
     4,
     kPoleHigh,
     -2.000,
     kReportLeq | kReportFastMax,
     kReportLeq | kReportExposure},
    {'C', {kPoleLow, kPoleLow}, 2, kPoleHigh, -0.062, kReportPeak, kReportLeq | kReportPeak},
    {'Z', {}, 0, 0, 0, kReportLeq, kReportLeq},
#ifdef STAGEHAND_TEST_B_WEIGHTING
    {'B', {kPoleLow, kPoleLow, kPoleB}, 3, kPoleHigh, -0.17, kReportLeq, kReportLeq},
#endif
};

inline constexpr std::size_t kWeightingCount = std::size(kWeightingTable);

inline constexpr std::array<Weighting, kWeightingCount> kAllWeightings = [] {
    std::array<Weighting, kWeightingCount> all{};
    for (std::size_t i = 0; i < kWeightingCount; ++i) all[i] = Weighting(i);
    return all;
}();

constexpr const WeightingRow& weightingRow(Weighting weighting) {
    return kWeightingTable[std::size_t(weighting) < kWeightingCount ? std::size_t(weighting) : 0];
}
constexpr char weightingLetter(Weighting weighting) {
    return weightingRow(weighting).letter;
}
// The table's letters in a list for a message: "A, C or Z" (or "A|C|Z" with "|" for both).
std::string weightingLetters(std::string_view lastSeparator = " or ",
                             std::string_view separator = ", ");
std::optional<Weighting> weightingFromLetter(std::string_view letter);
// The name of a reported level: LAeq, LAFmax, LCpeak, LAE.
std::string reportedLevelName(Weighting weighting, ReportedLevel level);

// The sample rates the measuring core is designed and checked for, ascending.
inline constexpr int kMeasuringRates[] = {32000, 44100, 48000, 88200, 96000, 176400, 192000};
bool isMeasuringRate(int sampleRate);
// Why a rate is not a measuring rate, as a clause after "cannot weight ...: ", with the
// rates listed ("its sample rate 22050 Hz is below 32000 Hz, ..."); empty for a measuring rate.
std::string measuringRateRefusal(int sampleRate);

// The weighting curve in decibels at frequency f (0 dB at 1 kHz), from the analog poles.
double weightingCurveDecibels(Weighting weighting, double f);

class FrequencyWeighting {
  public:
    static constexpr std::size_t kMaxSections = 3;

    FrequencyWeighting(Weighting weighting, int sampleRate);

    Weighting weighting() const { return weighting_; }
    // Filters count samples from in to out (they may be the same buffer).
    void run(const double* in, double* out, std::size_t count);
    void clear();
    // The designed filter's gain in decibels at frequency f.
    double responseDecibels(double f) const;

  private:
    friend void runWeightings(std::span<FrequencyWeighting* const> filters, const double* in,
                              double* const* outs, std::size_t count);

    Weighting weighting_;
    double sampleRate_;
    std::array<Biquad, kMaxSections> sections_{};
    std::size_t sectionCount_ = 0;
    double gain_ = 1;
};

// Runs every filter over the same samples, filter i into outs[i] (as each filter's run would,
// to the bit): two filters with sections go in one pass, so that the processor overlaps their
// recursions.
void runWeightings(std::span<FrequencyWeighting* const> filters, const double* in,
                   double* const* outs, std::size_t count);

}  // namespace stagehand::meter
