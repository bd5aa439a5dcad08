// Compares the A-weighting filter with the A-weighting curve of IEC 61672-1 at the standard's
// one-third-octave frequencies from 10 Hz to 20 kHz, at 44100 and 48000 Hz, and checks the
// deviations against the class 1 tolerance limits. The table of deviations is printed and
// recorded as test properties. Main thread only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "tests/app/meter/sine_gain.h"

namespace stagehand {
namespace {

using testing_support::sineGainDecibels;

// The standard's A-weighting in decibels: pole frequencies f1 ... f4 and the normalisation
// A1000 = -2.000 dB that makes the curve 0 dB at 1 kHz.
double standardAWeighting(double f) {
    constexpr double f1 = 20.598997, f2 = 107.65265, f3 = 737.86223, f4 = 12194.217;
    constexpr double a1000 = -2.000;
    const double f2sq = f * f;
    const double response =
        (f4 * f4 * f2sq * f2sq) / ((f2sq + f1 * f1) * std::sqrt(f2sq + f2 * f2) *
                                   std::sqrt(f2sq + f3 * f3) * (f2sq + f4 * f4));
    return 20.0 * std::log10(response) - a1000;
}

constexpr double kNone = std::numeric_limits<double>::infinity();

// Class 1 tolerance limits on the deviation from the curve, by nominal frequency
// (IEC 61672-1:2002, Table 2). An infinite lower limit means none is set.
struct Limit {
    double nominal, upper, lower;
};

constexpr Limit kClass1[] = {
    {10, 3.5, -kNone},   {12.5, 3.0, -kNone},  {16, 2.5, -4.5},    {20, 2.5, -2.5},
    {25, 2.5, -2.0},     {31.5, 2.0, -2.0},    {40, 1.5, -1.5},    {50, 1.5, -1.5},
    {63, 1.5, -1.5},     {80, 1.5, -1.5},      {100, 1.5, -1.5},   {125, 1.5, -1.5},
    {160, 1.5, -1.5},    {200, 1.5, -1.5},     {250, 1.4, -1.4},   {315, 1.4, -1.4},
    {400, 1.4, -1.4},    {500, 1.4, -1.4},     {630, 1.4, -1.4},   {800, 1.4, -1.4},
    {1000, 1.1, -1.1},   {1250, 1.4, -1.4},    {1600, 1.6, -1.6},  {2000, 1.6, -1.6},
    {2500, 1.6, -1.6},   {3150, 1.6, -1.6},    {4000, 1.6, -1.6},  {5000, 2.1, -2.1},
    {6300, 2.1, -2.6},   {8000, 2.1, -3.1},    {10000, 2.6, -3.6}, {12500, 3.0, -6.0},
    {16000, 3.5, -17.0}, {20000, 4.0, -kNone},
};

// The filter follows the curve to within this many decibels at every frequency of the table.
constexpr double kCloseFollowing = 0.25;

// The exact base-ten one-third-octave frequency of band index n: 1000 × 10^(n / 10).
double exactFrequency(int n) {
    return 1000.0 * std::pow(10.0, n / 10.0);
}

class AWeightAgainstStandardCurve : public testing::TestWithParam<std::int32_t> {};

TEST_P(AWeightAgainstStandardCurve, StaysWithinClass1Limits) {
    const std::int32_t rate = GetParam();
    std::printf(
        "A-weighting at %d Hz: nominal Hz, exact Hz, curve dB, filter dB, deviation dB, "
        "class 1 limits\n",
        rate);
    int n = -20;
    for (const Limit& limit : kClass1) {
        const double f = exactFrequency(n++);
        const double curve = standardAWeighting(f);
        const double filter = sineGainDecibels(rate, f);
        const double deviation = filter - curve;
        const bool inside = deviation <= limit.upper && deviation >= limit.lower;
        std::printf("%8.1f %10.2f %8.3f %8.3f %+7.3f  %+.1f/%+.1f %s\n", limit.nominal, f, curve,
                    filter, deviation, limit.upper, limit.lower, inside ? "inside" : "OUTSIDE");
        char key[32];
        std::snprintf(key, sizeof key, "deviation_%g_Hz", limit.nominal);
        RecordProperty(key, std::to_string(deviation));
        EXPECT_TRUE(inside) << limit.nominal << " Hz: deviation " << deviation << " dB";
        // Far tighter than the limits: a regression in the recipe shows here first.
        EXPECT_LT(std::abs(deviation), kCloseFollowing) << limit.nominal << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, AWeightAgainstStandardCurve, testing::Values(44100, 48000));

}  // namespace
}  // namespace stagehand
