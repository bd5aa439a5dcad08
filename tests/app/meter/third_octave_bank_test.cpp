// The one-third-octave bank, run on sines through its multirate chain, against the class 1
// limits on relative attenuation at the breakpoints of the tolerance mask, for bands of several
// octave stages at both common rates; and the bank's energy balance on broadband noise.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/meter/band_filter_design.h"
#include "app/meter/third_octave_bank.h"

namespace stagehand::meter {
namespace {

// Level in band `band` (bank index) of a unit-mean-square sine, in dB, after a settling time.
double bandResponse(int rate, double f, std::size_t band, double seconds) {
    ThirdOctaveBank bank(rate);
    std::vector<float> x(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = float(std::sqrt(2.0) * std::sin(2 * M_PI * f * double(i) / rate));
    const std::size_t settle = x.size() / 3;
    bank.process(x.data(), settle);
    bank.takeInterval();
    bank.process(x.data() + settle, x.size() - settle);
    return 10 * std::log10(bank.takeInterval()[band]);
}

struct Breakpoint {
    double octaveExponent;  // of G for the octave-band mask
    double minAttenuation, maxAttenuation;
};

// Class 1 relative attenuation limits at the octave-band breakpoints.
constexpr Breakpoint kMask[] = {{0, -0.4, 0.4},     {0.125, -0.4, 0.5}, {0.25, -0.4, 0.7},
                                {0.375, -0.4, 1.4}, {0.5, 1.2, 5.3},    {1, 16.6, 1e9},
                                {2, 40.5, 1e9},     {3, 60.0, 1e9},     {4, 70.0, 1e9}};

// The normalised frequency of a breakpoint for one-third-octave bands.
double thirdOctaveOmega(double exponent) {
    const double g = std::pow(10.0, 0.3);
    if (exponent <= 0.5) return std::pow(g, exponent / 3);
    return 1 + (std::pow(g, 1.0 / 6) - 1) / (std::pow(g, 0.5) - 1) * (std::pow(g, exponent) - 1);
}

struct BandCase {
    int rate, n;
};

class BandAttenuation : public testing::TestWithParam<BandCase> {};

TEST_P(BandAttenuation, MeetsClass1Limits) {
    const auto [rate, n] = GetParam();
    const auto band = std::size_t(n - kLowestBand);
    const double fm = bandCentre(n);
    // Enough periods of the band's centre for its stage to settle.
    const double seconds = std::max(0.6, 400 / fm);
    for (const Breakpoint& b : kMask) {
        for (int side : {-1, 1}) {
            const double omega = thirdOctaveOmega(b.octaveExponent);
            const double f = side > 0 ? fm * omega : fm / omega;
            if (f >= 0.5 * rate || f < 5) continue;
            const double attenuation = -bandResponse(rate, f, band, seconds);
            EXPECT_GE(attenuation, b.minAttenuation) << fm << " Hz band, " << f << " Hz";
            EXPECT_LE(attenuation, b.maxAttenuation) << fm << " Hz band, " << f << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bands, BandAttenuation,
                         testing::Values(BandCase{48000, 12}, BandCase{44100, 12},
                                         BandCase{48000, 10}, BandCase{44100, 9},
                                         BandCase{48000, 0}, BandCase{44100, 0},
                                         BandCase{48000, -8}, BandCase{48000, -16},
                                         // The highest band of each stage at 32 kHz, where the
                                         // input stage holds four bands, and its lowest band.
                                         BandCase{32000, 11}, BandCase{32000, 8},
                                         BandCase{32000, 7}, BandCase{32000, -16},
                                         // Behind one and two stages that only halve the rate.
                                         BandCase{88200, 12}, BandCase{96000, 12},
                                         BandCase{96000, -6}, BandCase{176400, 12},
                                         BandCase{192000, 12}, BandCase{192000, 0}));

TEST(ThirdOctaveBank, At32kHzThe16kHzBandIsNotMeasuredAndTheOthersAre) {
    // Its upper edge (17.96 kHz) lies above the Nyquist frequency: it reads nothing, even for
    // a tone inside its lower half, rather than a level that is not the band's.
    const int rate = 32000;
    for (double f : {15000.0, 12500.0}) {
        ThirdOctaveBank bank(rate);
        std::vector<float> x(std::size_t(rate / 10));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = float(std::sqrt(2.0) * std::sin(2 * M_PI * f * double(i) / rate));
        bank.process(x.data(), x.size());
        EXPECT_EQ(bank.meanSquare(std::size_t(12 - kLowestBand)), 0.0) << f << " Hz";
        if (f == 12500.0) {
            EXPECT_NEAR(10 * std::log10(bank.meanSquare(std::size_t(11 - kLowestBand))), 0, 0.5);
        }
    }
    EXPECT_EQ(bandStage(12, rate), -1);
    for (int n = kLowestBand; n < kHighestBand; ++n) EXPECT_GE(bandStage(n, rate), 0) << n;
}

TEST(ThirdOctaveBank, BandsOfWhiteNoiseAddUpToTheNoiseInTheirRange) {
    // White noise: each band holds its bandwidth's share of the power (its noise bandwidth is
    // a few per cent wider than the nominal one), so the sum over the bank matches the power
    // between the outer band edges.
    const int rate = 48000;
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 0.1f);
    const double seconds = 20;
    std::vector<float> x(std::size_t(rate * seconds));
    for (float& v : x) v = noise(random);
    ThirdOctaveBank bank(rate);
    bank.process(x.data(), x.size());
    double total = 0;
    for (std::size_t b = 0; b < kBandCount; ++b) {
        const int n = kLowestBand + int(b);
        const double share = (upperBandEdge(n) - lowerBandEdge(n)) / (rate / 2.0);
        const double level = 10 * std::log10(bank.meanSquare(b) / (0.01 * share));
        // Three standard deviations of a noise level measured over this bandwidth and time.
        const double spread = 3 * 4.34 / std::sqrt((upperBandEdge(n) - lowerBandEdge(n)) * seconds);
        EXPECT_NEAR(level, 0.1, spread + 0.1) << nominalBandCentre(n) << " Hz";
        total += bank.meanSquare(b);
    }
    const double range = (upperBandEdge(kHighestBand) - lowerBandEdge(kLowestBand)) / (rate / 2.0);
    EXPECT_NEAR(10 * std::log10(total / (0.01 * range)), 0, 0.3);
}

}  // namespace
}  // namespace stagehand::meter
