// Tests of the A-weighting filter's recipe: coefficients per rate, refused rates, state carried
// across buffers, the epsilon floor on silence and the steady-state sine gains. Main thread.
#include "app/meter/a_weight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/app/meter/a_weight_recipe.h"
#include "tests/app/meter/sine_gain.h"

namespace stagehand {
namespace {

using testing_support::sineGainDecibels;

// A deterministic test signal: two tones and a little pseudo-random noise.
std::vector<float> testSignal(std::size_t count) {
    std::vector<float> samples(count);
    std::uint32_t seed = 12345u;
    for (std::size_t i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the same seed gives the same noise on every
        // run.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits over 2^24 give 0 up to just under 1, so noise lies in -0.5 ... 0.5 and
        // adds at most 0.05 to a sample.
        const double noise = static_cast<double>(seed >> 8) / 16777216.0 - 0.5;
        // Time is counted at 44100 Hz whatever rate the filter gets. At 48000 Hz the tones merely
        // sit higher, which is harmless where two runs over the same samples are compared.
        const double t = static_cast<double>(i) / 44100.0;
        samples[i] =
            static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * 440.0 * t) +
                               0.3 * std::sin(2.0 * 3.14159265358979 * 57.0 * t) + 0.1 * noise);
    }
    return samples;
}

// Takes its samples by value, so the caller's signal stays intact for a second run, and builds a
// new filter per call, so no state leaks between calls.
std::vector<float> filtered(std::int32_t rate, std::vector<float> samples) {
    AWeight filter;
    filter.init(rate);
    filter.process(samples);
    return samples;
}

struct CoefficientRow {
    std::int32_t rate;
    float w1, w2, w3, w4, g;
};

// Exact equality: a change in the last bit fails. The formula in modelReading
// (audio_levels_test.cpp) leads to the same figures: for w1 at 44100 Hz, 20.599 / 44100 =
// 0.000467098, times 2 pi = 0.00293486, times (1 - 3 * 0.000467098) = 0.00293075.
TEST(AWeight, CoefficientsMatchTheTableExactly) {
    const CoefficientRow rows[] = {
        {44100, 0.0029307478f, 0.015225489f, 0.099850677f, 0.846f, 1.3336703f},
        {48000, 0.0026929313f, 0.013996803f, 0.092131726f, 0.817f, 1.3265355f},
        {88200, 0.0014664021f, 0.0076408251f, 0.051244549f, 0.587f, 1.2907802f},
        {96000, 0.0013473335f, 0.0070221042f, 0.047179408f, 0.555f, 1.2873995f},
    };
    for (const CoefficientRow& row : rows) {
        SCOPED_TRACE(row.rate);
        AWeight filter;
        ASSERT_TRUE(filter.init(row.rate));
        const AWeight::Coefficients c = filter.coefficients();
        EXPECT_EQ(c.w1, row.w1);
        EXPECT_EQ(c.w2, row.w2);
        EXPECT_EQ(c.w3, row.w3);
        EXPECT_EQ(c.w4, row.w4);
        EXPECT_EQ(c.g, row.g);
    }
}

TEST(AWeight, UnsupportedRatesAreRefusedAndSilenceTheOutput) {
    // 44101 shows that a rate must match exactly; it is not rounded to the nearest supported one.
    for (std::int32_t rate : {22050, 32000, 44101, 0, -44100, 192000}) {
        SCOPED_TRACE(rate);
        AWeight filter;
        filter.init(44100);  // a refused rate also clears what an earlier init set
        EXPECT_FALSE(filter.init(rate));
        const AWeight::Coefficients c = filter.coefficients();
        EXPECT_EQ(c.w1, 0.0f);
        EXPECT_EQ(c.w2, 0.0f);
        EXPECT_EQ(c.w3, 0.0f);
        EXPECT_EQ(c.w4, 0.0f);
        EXPECT_EQ(c.g, 0.0f);
        std::vector<float> samples = testSignal(256);
        filter.process(samples);
        EXPECT_EQ(samples, std::vector<float>(256, 0.0f));
    }
}

TEST(AWeight, AFilterNeverInitialisedWritesZeros) {
    AWeight filter;
    std::vector<float> samples = testSignal(64);
    filter.process(samples);
    EXPECT_EQ(samples, std::vector<float>(64, 0.0f));
}

// State is invisible until more samples pass through it, so the check is on the 3000 samples after
// the empty call, not on the first 1000.
TEST(AWeight, EmptyInputLeavesTheStateAlone) {
    const std::vector<float> signal = testSignal(4000);
    const std::vector<float> first(signal.begin(), signal.begin() + 1000);
    const std::vector<float> rest(signal.begin() + 1000, signal.end());

    AWeight plain, interrupted;
    plain.init(44100);
    interrupted.init(44100);
    std::vector<float> a = first, b = first;
    plain.process(a);
    interrupted.process(b);
    interrupted.process({});
    std::vector<float> c = rest, d = rest;
    plain.process(c);
    interrupted.process(d);
    EXPECT_EQ(c, d);
}

TEST(AWeight, SplitBuffersGiveTheSameOutputAsOneWholeBuffer) {
    const std::vector<float> signal = testSignal(5000);
    const std::vector<float> whole = filtered(48000, signal);
    // 0 and 5000 make one of the two spans empty, 1 and 4999 leave a single sample on one side.
    for (std::size_t split : {std::size_t{0}, std::size_t{1}, std::size_t{2500}, std::size_t{4999},
                              std::size_t{5000}}) {
        SCOPED_TRACE(split);
        AWeight filter;
        filter.init(48000);
        std::vector<float> pieces = signal;
        filter.process(std::span<float>(pieces).first(split));
        filter.process(std::span<float>(pieces).subspan(split));
        EXPECT_EQ(pieces, whole);
    }
}

// Same bits as the plain sample-by-sample recipe, over 2^20 samples of full-scale noise at every
// rate, in one buffer and in pieces of 1 to 13 samples (shorter than the filter's pipeline).
TEST(AWeight, OutputIsBitIdenticalToTheSequentialRecipe) {
    std::vector<float> noise(std::size_t{1} << 20);
    std::uint32_t seed = 7u;
    for (float& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        // A 24-bit integer fits a float exactly and 8388608 is 2^23, so the values run from -1 to
        // just under 1 without rounding.
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    // Returns the index of the first sample whose bits differ, or the size when none does, so a
    // failure names the place. Comparing bits tells -0.0f from 0.0f, which == would not. b must be
    // at least as long as a.
    auto firstDifference = [](const std::vector<float>& a, const std::vector<float>& b) {
        const auto at = std::mismatch(a.begin(), a.end(), b.begin(), [](float x, float y) {
            return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
        });
        return static_cast<std::size_t>(at.first - a.begin());
    };
    for (std::int32_t rate : {44100, 48000, 88200, 96000}) {
        SCOPED_TRACE(rate);
        AWeight filter;
        ASSERT_TRUE(filter.init(rate));
        std::vector<float> expected = noise;
        // The recipe borrows the filter's own coefficients, so only the arithmetic is compared
        // here.
        testing_support::AWeightSequentialRecipe(filter.coefficients()).process(expected);

        std::vector<float> whole = noise;
        filter.process(whole);
        EXPECT_EQ(firstDifference(whole, expected), whole.size());

        // Clears the state left by the whole buffer; without it the pieces would start from that
        // buffer's tail.
        filter.init(rate);
        std::vector<float> pieces = noise;
        // Lengths cycle 1, 2 ... 13, 1: 13 % 13 + 1 = 1. A cycle covers 91 samples, so 11522
        // cycles leave 74, and the last piece is cut from 12 to 8.
        for (std::size_t at = 0, length = 1; at < pieces.size(); length = length % 13 + 1) {
            const std::size_t take = std::min(length, pieces.size() - at);
            filter.process(std::span<float>(pieces).subspan(at, take));
            at += take;
        }
        EXPECT_EQ(firstDifference(pieces, expected), pieces.size());
    }
}

TEST(AWeight, InitClearsTheStateOfEarlierBuffers) {
    const std::vector<float> signal = testSignal(2000);
    AWeight filter;
    filter.init(44100);
    std::vector<float> warmUp = testSignal(3000);
    filter.process(warmUp);
    // The same rate again: init must clear the state even when the coefficients do not change.
    ASSERT_TRUE(filter.init(44100));
    std::vector<float> again = signal;
    filter.process(again);
    EXPECT_EQ(again, filtered(44100, signal));
}

// On silence the first section settles at epsilon and passes on -epsilon; the next three then
// settle at 0 and the low-pass at -epsilon. The output ends at -g * epsilon = -1.3336703 *
// 2.0611537e-9 = -2.75e-9. One second is ample: the slowest section needs about 1 / 0.00293 = 341
// samples per time constant.
TEST(AWeight, SilenceSettlesOnTheEpsilonFloorAndNeverReachesZero) {
    std::vector<float> samples(44100, 0.0f);
    AWeight filter;
    filter.init(44100);
    filter.process(samples);
    EXPECT_NEAR(samples.front(), -1.75e-10f, 0.01e-10f);
    EXPECT_NEAR(samples.back(), -2.75e-9f, 0.01e-9f);
    // ASSERT stops at the first bad sample instead of reporting up to 44100 of them.
    for (float s : samples) ASSERT_LT(s, 0.0f);
}

struct GainCase {
    double frequency;
    double decibels;
};

TEST(AWeight, SteadyStateSineGainsAt44100) {
    const GainCase cases[] = {
        {31.5, -39.6}, {100, -19.2}, {1000, -0.05}, {4000, 0.96}, {10000, -2.47}, {16000, -6.9},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.frequency);
        EXPECT_NEAR(sineGainDecibels(44100, c.frequency), c.decibels, 0.05);
    }
}

// Together with the table above, this holds the 48000 Hz gains within 0.05 + 0.05 = 0.1 dB of the
// listed figures. 10000 and 16000 Hz are not compared between the rates.
TEST(AWeight, SteadyStateSineGainsAt48000MatchThoseAt44100) {
    for (double frequency : {31.5, 100.0, 1000.0, 4000.0}) {
        SCOPED_TRACE(frequency);
        EXPECT_NEAR(sineGainDecibels(48000, frequency), sineGainDecibels(44100, frequency), 0.05);
    }
}

}  // namespace
}  // namespace stagehand
