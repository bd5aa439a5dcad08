// The A, C and Z weighting filters against the standard's closed-form weighting curves (written
// here from its rounded pole frequencies, apart from the meter's own constants) at the
// one-third-octave frequencies from 10 Hz to 20 kHz below the Nyquist frequency, at every
// measuring rate, within the class 1 limits; and the meter's curves against the standard's
// tabulated weightings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/meter/band_filter_design.h"
#include "app/meter/frequency_weighting.h"
#include "app/meter/meter_selftest.h"

namespace stagehand::meter {
namespace {

TEST(WeightingCurve, MatchesTheStandardsTable) {
    // Nominal frequency, A and C weightings in dB as tabulated (one decimal).
    struct Row {
        double nominal, a, c;
        int n;
    };
    const Row table[] = {{10, -70.4, -14.3, -20}, {31.5, -39.4, -3.0, -15}, {100, -19.1, -0.3, -10},
                         {250, -8.6, 0.0, -6},    {1000, 0.0, 0.0, 0},      {2000, 1.2, -0.2, 3},
                         {4000, 1.0, -0.8, 6},    {8000, -1.1, -3.0, 9},    {12500, -4.3, -6.2, 11},
                         {20000, -9.3, -11.2, 13}};
    for (const Row& r : table) {
        const double f = bandCentre(r.n);
        EXPECT_NEAR(weightingCurveDecibels(Weighting::A, f), r.a, 0.051) << r.nominal << " Hz";
        EXPECT_NEAR(weightingCurveDecibels(Weighting::C, f), r.c, 0.051) << r.nominal << " Hz";
        EXPECT_EQ(weightingCurveDecibels(Weighting::Z, f), 0.0);
    }
}

TEST(WeightingTable, EveryRowIsFoundByItsLetterAndNamesItsLevels) {
    for (Weighting w : kAllWeightings) {
        const char letter = weightingLetter(w);
        EXPECT_EQ(weightingFromLetter(std::string(1, letter)), w);
        EXPECT_EQ(weightingFromLetter(std::string(1, char(letter - 'A' + 'a'))), w);
        EXPECT_NE(weightingLetters().find(letter), std::string::npos);
        EXPECT_EQ(reportedLevelName(w, kReportPeak), std::string("L") + letter + "peak");
        // Every weighting is 0 dB at 1 kHz.
        EXPECT_NEAR(weightingCurveDecibels(w, 1000), 0, 0.01) << letter;
    }
    EXPECT_EQ(weightingFromLetter("Q"), std::nullopt);
    EXPECT_EQ(weightingFromLetter("AC"), std::nullopt);
    EXPECT_EQ(weightingFromLetter(""), std::nullopt);
}

// The standard's C and A weightings from its approximate pole frequencies f1 = 20.60 Hz,
// f2 = 107.7 Hz, f3 = 737.9 Hz, f4 = 12194 Hz and its normalisations C1000 = -0.062 dB,
// A1000 = -2.000 dB; Z is flat.
double standardWeighting(Weighting w, double f) {
    const double f1 = 20.60, f2 = 107.7, f3 = 737.9, f4 = 12194;
    const double f2s = f * f;
    const double c = f4 * f4 * f2s / ((f2s + f1 * f1) * (f2s + f4 * f4));
    switch (w) {
        case Weighting::A:
            return 20 * std::log10(c * f2s / std::sqrt((f2s + f2 * f2) * (f2s + f3 * f3))) + 2.000;
        case Weighting::C:
            return 20 * std::log10(c) + 0.062;
        default:
            return 0;
    }
}

class WeightingFilter : public testing::TestWithParam<int> {};

TEST_P(WeightingFilter, StaysCloseToTheCurveWithinClass1) {
    const int rate = GetParam();
    for (Weighting w : kAllWeightings) {
        FrequencyWeighting filter(w, rate);
        double worst = 0, worstAt = 0;
        for (int n = -20; n <= 13; ++n) {
            const double f = bandCentre(n);
            if (f >= 0.5 * rate) continue;
            const double deviation = filter.responseDecibels(f) - standardWeighting(w, f);
            const ToleranceLimits t = weightingTolerance(n);
            EXPECT_LE(deviation, t.upper) << weightingLetter(w) << " " << f << " Hz";
            EXPECT_GE(deviation, t.lower) << weightingLetter(w) << " " << f << " Hz";
            if (std::fabs(deviation) > std::fabs(worst)) {
                worst = deviation;
                worstAt = f;
            }
        }
        // Well inside the limits: within 0.5 dB up to 16 kHz, under 0.9 dB at 20 kHz.
        EXPECT_LT(std::fabs(worst), 0.9) << weightingLetter(w);
        EXPECT_LT(std::fabs(filter.responseDecibels(bandCentre(12)) -
                            standardWeighting(w, bandCentre(12))),
                  0.5);
        // Up to 1 kHz the design holds the curve within 0.02 dB, at every rate.
        for (int n = -20; n <= 0; ++n)
            EXPECT_NEAR(filter.responseDecibels(bandCentre(n)), standardWeighting(w, bandCentre(n)),
                        0.02)
                << weightingLetter(w) << " " << bandCentre(n) << " Hz";
        std::printf("%c weighting at %d Hz: worst deviation %+.3f dB at %.0f Hz\n",
                    weightingLetter(w), rate, worst, worstAt);
        RecordProperty(std::string("worst_") + weightingLetter(w), std::to_string(worst));
    }
}

INSTANTIATE_TEST_SUITE_P(MeasuringRates, WeightingFilter, testing::ValuesIn(kMeasuringRates));

TEST(WeightingFilter, RunTogetherEveryFilterGivesWhatItGivesAlone) {
    // The meter runs its weightings in one pass; each must come out to the bit as when run on
    // its own, its state carried over pieces of any size.
    std::vector<double> x(5000);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin(0.001 * double(i * i)) + 0.25 * std::cos(0.37 * double(i));
    for (int rate : {32000, 48000, 192000}) {
        std::vector<FrequencyWeighting> alone, together;
        for (Weighting w : kAllWeightings) {
            alone.emplace_back(w, rate);
            together.emplace_back(w, rate);
        }
        std::vector<std::vector<double>> expected(kWeightingCount, std::vector<double>(x.size()));
        for (std::size_t k = 0; k < kWeightingCount; ++k)
            alone[k].run(x.data(), expected[k].data(), x.size());
        std::vector<std::vector<double>> got(kWeightingCount, std::vector<double>(x.size()));
        std::vector<FrequencyWeighting*> filters;
        for (FrequencyWeighting& f : together) filters.push_back(&f);
        std::vector<double*> outs(kWeightingCount);
        for (std::size_t at = 0, piece = 1; at < x.size(); at += piece, piece = piece * 3 + 1) {
            const std::size_t n = std::min(piece, x.size() - at);
            for (std::size_t k = 0; k < kWeightingCount; ++k) outs[k] = got[k].data() + at;
            runWeightings(filters, x.data() + at, outs.data(), n);
        }
        for (std::size_t k = 0; k < kWeightingCount; ++k)
            EXPECT_EQ(got[k], expected[k]) << weightingLetter(kAllWeightings[k]) << " at " << rate;
    }
}

TEST(WeightingFilter, FilteredSineHasTheDesignedGain) {
    // The running filter (not only its coefficients): a 100 Hz sine through A at 48 kHz.
    FrequencyWeighting filter(Weighting::A, 48000);
    std::vector<double> x(96000), y(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * M_PI * 100 * double(i) / 48000);
    filter.run(x.data(), y.data(), x.size());
    double in = 0, out = 0;
    for (std::size_t i = 48000; i < x.size(); ++i) {
        in += x[i] * x[i];
        out += y[i] * y[i];
    }
    EXPECT_NEAR(10 * std::log10(out / in), weightingCurveDecibels(Weighting::A, 100), 0.01);
}

}  // namespace
}  // namespace stagehand::meter
