// Tests of the linearized frequency axis and its conversions. Main thread only; owns nothing.
#include "app/signal/frequency.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace stagehand {
namespace {

// Pins down the numbers of a logarithmic frequency axis, on which the audible range maps to 0 to
// 1, and of the conversions built on it. Frequencies go to axis positions and back, positions are
// repeated or remapped, and frequencies become indices into linear spectra or logarithmic arrays.
// Most tests run a table of cases that states the result at the ends, outside the range and for
// values an integer cannot hold. Clamping differs from function to function, and the cases record
// which ones do it. The calls are static, so the tests need no setup or order.
constexpr float L = Frequency::LowestAudibleFrequency;
constexpr float H = Frequency::HighestAudibleFrequency;

TEST(FrequencyAxis, AudibleLimitsSpanExactlyTenOctaves) {
    // Exact comparison is fine here: multiplying a float by a power of two changes only its
    // exponent.
    EXPECT_EQ(H, L * 1024.0f);
}

TEST(FrequencyAxis, LinearizeMapsTheAudibleRangeOntoZeroToOne) {
    EXPECT_EQ(Frequency::LinearizeFrequency(L), 0.0f);
    EXPECT_EQ(Frequency::LinearizeFrequency(H), 1.0f);
    // The middle of the axis is five octaves up, 19.44544 × 32 = 622.254 Hz, not the arithmetic
    // middle of the range.
    EXPECT_NEAR(Frequency::LinearizeFrequency(622.254f), 0.5f, 1e-6f);
}

TEST(FrequencyAxis, DoublingAFrequencyAddsOneTenth) {
    // The last value is half the upper limit, so that the doubled frequency still lies on the
    // axis.
    for (float f : {L, 30.0f, 100.0f, 622.254f, 1000.0f, 5000.0f, H / 2.0f}) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(Frequency::LinearizeFrequency(2.0f * f) - Frequency::LinearizeFrequency(f),
                    0.1f, 1e-6f);
    }
}

TEST(FrequencyAxis, UnlinearizeInvertsLinearizeAcrossTheAudibleRange) {
    // The factor 1.37 is not a power of two, so the samples fall at uneven places between octaves.
    // The tolerance grows with f because float error is relative.
    for (float f = L; f <= H; f *= 1.37f) {
        SCOPED_TRACE(f);
        EXPECT_NEAR(Frequency::UnlinearizeFrequency(Frequency::LinearizeFrequency(f)), f,
                    f * 2e-6f);
    }
    EXPECT_NEAR(Frequency::UnlinearizeFrequency(0.0f), L, L * 1e-6f);
    EXPECT_NEAR(Frequency::UnlinearizeFrequency(1.0f), H, H * 1e-6f);
}

// Positions outside 0 to 1 give the end frequencies. LinearizeFrequency does not clamp, so a
// frequency outside the range does not survive the round trip.
TEST(FrequencyAxis, UnlinearizeClampsThePositionFirst) {
    EXPECT_EQ(Frequency::UnlinearizeFrequency(-0.5f), Frequency::UnlinearizeFrequency(0.0f));
    EXPECT_EQ(Frequency::UnlinearizeFrequency(3.0f), Frequency::UnlinearizeFrequency(1.0f));
}

TEST(FrequencyAxis, BoundedFormsUseTheGivenBand) {
    // The band 250 to 1000 Hz spans two octaves. 500 Hz is one octave up, so 1 / 2 = 0.5, and 2000
    // Hz is three up, so 1.5 without clamping.
    EXPECT_NEAR(Frequency::LinearizeFrequency(500.0f, 250.0f, 1000.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(Frequency::LinearizeFrequency(2000.0f, 250.0f, 1000.0f), 1.5f, 1e-6f);
    EXPECT_NEAR(Frequency::UnlinearizeFrequency(0.5f, 250.0f, 1000.0f), 500.0f, 1e-3f);
    // Position 2 is clamped to 1 before the conversion; otherwise the result would be 250 × 4^2 =
    // 4000 Hz.
    EXPECT_NEAR(Frequency::UnlinearizeFrequency(2.0f, 250.0f, 1000.0f), 1000.0f, 1e-3f);
}

struct TransformCase {
    float position, repeat;
    bool clamp, alternate, reverse;
    float expected;
};

TEST(FrequencyAxis, TransformLinearFrequencyRepeatsMirrorsAndReverses) {
    // The position is first multiplied by repeat. With no flags the remainder of division by 1 is
    // taken; alternate folds the product into a triangle wave of period 2; clamp only switches off
    // the wrapping, so 2.5 stays 2.5. Reverse comes last as 1 - x, turning 0.3 into 0.7.
    const TransformCase cases[] = {
        {1.0f, 1.0f, false, false, false, 0.0f},   // wraps: exactly 1 becomes 0
        {1.0f, 1.0f, false, true, false, 1.0f},    // the triangle wave peaks at 1
        {1.0f, 1.0f, true, false, false, 1.0f},    // clamp leaves it alone
        {0.75f, 2.0f, false, true, false, 0.5f},   // 1.5 mirrored back down
        {0.75f, 2.0f, false, false, false, 0.5f},  // 1.5 wrapped
        {0.25f, 1.0f, true, false, true, 0.75f},
        {0.5f, 4.0f, false, true, false, 0.0f},       // 2.0: start of the next period
        {-0.25f, 1.0f, false, false, false, -0.25f},  // the remainder keeps the sign
        {-0.25f, 1.0f, false, true, false, 0.25f},    // the triangle wave is even
        {2.5f, 1.0f, true, false, false, 2.5f},       // no clamping here
        {0.3f, 1.0f, false, false, true, 0.7f},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.position << " x" << c.repeat << " clamp " << c.clamp << " alternate "
                     << c.alternate << " reverse " << c.reverse);
        EXPECT_NEAR(Frequency::TransformLinearFrequency(c.position, c.repeat, c.clamp, c.alternate,
                                                        c.reverse),
                    c.expected, 1e-6f);
    }
}

struct RemapCase {
    float position, lower, upper, expected;
};

TEST(FrequencyAxis, RemapLinearFrequencyClampsOnlyTheResult) {
    // The position is interpolated between the axis positions of the two bounds. For 60 to 250 Hz
    // these are 0.16255 and 0.36844, so position 2 gives 0.16255 + 2 × 0.20589 = 0.57433, and -1
    // gives a negative value that is cut to 0.
    const RemapCase cases[] = {
        {0.5f, L, H, 0.5f},
        {0.0f, 60.0f, 250.0f, 0.16255f},
        {1.0f, 60.0f, 250.0f, 0.36844f},
        {2.0f, 60.0f, 250.0f, 0.57433f},
        {-1.0f, 60.0f, 250.0f, 0.0f},
        {2.0f, 60.0f, H, 1.0f},
        {0.0f, 20.0f, 20000.0f, 0.00406f},
        {1.0f, 20.0f, 20000.0f, 1.0f},
        {0.0f, 10.0f, 100.0f, 0.0f},  // a bound below the audible range is cut off
    };
    for (const RemapCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " in " << c.lower << "-" << c.upper);
        EXPECT_NEAR(Frequency::RemapLinearFrequency(c.position, c.lower, c.upper), c.expected,
                    1e-5f);
    }
}

struct SpectrumIndexCase {
    float frequency;
    std::int32_t arrayLength, sampleRate, expected;
};

TEST(FrequencyAxis, FrequencyToSpectrumIndexTruncatesAndCapsAtTheLastBin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The index is frequency / (rate / 2) × (length - 1), truncated towards zero: 60 / 24000 ×
    // 2047 = 5.12 gives 5. Only the upper end is capped, so a negative frequency yields a negative
    // index, which the caller must not use on an array.
    const SpectrumIndexCase cases[] = {
        {60.0f, 2048, 48000, 5},
        {30000.0f, 2048, 48000, 2047},
        {24000.0f, 2048, 48000, 2047},
        {0.0f, 2048, 48000, 0},
        {-60.0f, 2048, 48000, -5},  // no lower clamp
        {1000.0f, 1024, 44100, 46},
        // Values a cast could not represent saturate instead of being undefined.
        {inf, 2048, 48000, 2047},
        {-inf, 2048, 48000, std::numeric_limits<std::int32_t>::min()},
        {nan, 2048, 48000, 0},
    };
    for (const SpectrumIndexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << c.arrayLength << " bins, "
                                        << c.sampleRate << " Hz");
        EXPECT_EQ(Frequency::FrequencyToSpectrumIndex(c.frequency, c.arrayLength, c.sampleRate),
                  c.expected);
    }
}

TEST(FrequencyAxis, StandardRangesReadTheExpectedBins) {
    struct RateCase {
        std::int32_t sampleRate;
        std::vector<std::int32_t> edges;
    };
    const RateCase rates[] = {
        {48000, {1, 5, 21, 42, 170, 341, 511, 1698}},
        {44100, {1, 5, 23, 46, 185, 371, 557, 1848}},
    };
    const auto table = Frequency::FrequencyBands[BandOption::StandardRanges];
    for (const RateCase& rate : rates) {
        SCOPED_TRACE(rate.sampleRate);
        ASSERT_EQ(table.size(), rate.edges.size());
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(Frequency::FrequencyToSpectrumIndex(table[i], 2048, rate.sampleRate),
                      rate.edges[i])
                << "edge " << i;
        }
    }
}

TEST(FrequencyAxis, SpectrumIndexToFrequencySpansZeroToHalfTheRate) {
    EXPECT_EQ(Frequency::SpectrumIndexToFrequency(0, 2048, 48000), 0.0f);
    EXPECT_EQ(Frequency::SpectrumIndexToFrequency(2047, 2048, 48000), 24000.0f);
    // The step is 24000 / 2047, about 11.72 Hz. Since the way to an index truncates, 60 Hz goes to
    // bin 5 and comes back as 58.62 Hz.
    EXPECT_NEAR(Frequency::SpectrumIndexToFrequency(5, 2048, 48000), 58.62237f, 1e-4f);
}

struct ArrayIndexCase {
    float frequency;
    std::int32_t arrayLength, expected;
};

TEST(FrequencyAxis, FrequencyToArrayIndexFloorsTheLogPosition) {
    // The log position is multiplied by length - 1 and floored, so with 11 entries each step is
    // one octave: 1000 Hz lies 5.68 octaves up and gives 5. Flooring differs from the truncation
    // of the spectrum index: 10 Hz, at -0.96, gives -1 and not 0.
    const ArrayIndexCase cases[] = {
        {L, 11, 0},
        {H, 11, 10},
        {1000.0f, 11, 5},
        {45.0f, 11, 1},
        {10.0f, 11, -1},  // below the range: rounded towards minus infinity
        {0.0f, 11, std::numeric_limits<std::int32_t>::min()},  // log of 0 saturates
    };
    for (const ArrayIndexCase& c : cases) {
        SCOPED_TRACE(c.frequency);
        EXPECT_EQ(Frequency::FrequencyToArrayIndex(c.frequency, c.arrayLength), c.expected);
    }
    // The bounded form uses the given band: 600 Hz lies 0.63 of the way from 250 to 1000 on the
    // log scale, and × 2 that is 1.26, hence entry 1.
    EXPECT_EQ(Frequency::FrequencyToArrayIndex(600.0f, 250.0f, 1000.0f, 3), 1);
}

// Loops over bands must stop one before this count, because band i needs edges i and i + 1.
// Unknown options give 0, in line with their empty table, so subtracting 1 needs care there.
TEST(FrequencyAxis, GetBandCountCountsEdgesNotBands) {
    const std::pair<BandOption, std::int32_t> counts[] = {
        {BandOption::FullRange, 2},           {BandOption::StandardRanges, 8},
        {BandOption::OneOctave, 11},          {BandOption::OneHalfOctave, 21},
        {BandOption::OneThirdOctave, 31},     {BandOption::OneSixthOctave, 61},
        {BandOption::OneTwelvethOctave, 121}, {BandOption::A440, 122},
        {static_cast<BandOption>(8), 0},      {static_cast<BandOption>(-1), 0},
    };
    for (const auto& [option, count] : counts) {
        SCOPED_TRACE(static_cast<int>(option));
        EXPECT_EQ(Frequency::GetBandCount(option), count);
    }
}

TEST(FrequencyAxis, GetRangePresetWritesThePresetBounds) {
    struct PresetCase {
        FrequencyRangeOption option;
        float lower, upper;
    };
    // From SubBass to Brilliance each upper bound is the next lower bound, so the presets cover
    // the audible range without gaps. Custom has no bounds of its own and reads as 0 to 0.
    const PresetCase cases[] = {
        {FrequencyRangeOption::Custom, 0.0f, 0.0f},
        {FrequencyRangeOption::FullRange, L, H},
        {FrequencyRangeOption::SubBass, L, 60.0f},
        {FrequencyRangeOption::Bass, 60.0f, 250.0f},
        {FrequencyRangeOption::LowMidrange, 250.0f, 500.0f},
        {FrequencyRangeOption::Midrange, 500.0f, 2000.0f},
        {FrequencyRangeOption::HighMidrange, 2000.0f, 4000.0f},
        {FrequencyRangeOption::Presence, 4000.0f, 6000.0f},
        {FrequencyRangeOption::Brilliance, 6000.0f, H},
        // An unknown option reads as Custom instead of past the table.
        {static_cast<FrequencyRangeOption>(9), 0.0f, 0.0f},
        {static_cast<FrequencyRangeOption>(-3), 0.0f, 0.0f},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.option));
        // Starts at -1, which no preset uses, so a call that left a bound unwritten would fail
        // even for Custom.
        float lower = -1.0f, upper = -1.0f;
        Frequency::GetRangePreset(lower, upper, c.option);
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(upper, c.upper);
        // The table's own index operator must handle unknown options too, not just the function
        // that wraps it.
        EXPECT_EQ(Frequency::frequencyRangePresets[c.option].lower, c.lower);
        EXPECT_EQ(Frequency::frequencyRangePresets[c.option].upper, c.upper);
    }
}

struct DecibelCase {
    float linear, decibel, velocity;
};

TEST(FrequencyAxis, DecibelConversionsClampToTheirScales) {
    // The level is 20 × log10(linear), kept between -80 and 0: 1e-5 would be -100 and reads -80,
    // and 2 would be about +6 and reads 0. The velocity values fit (dB + 40) / 160 with a floor of
    // 0, so -20 dB gives 0.125 and full level gives 0.25, not 1.
    const DecibelCase cases[] = {
        {0.0f, -80.0f, 0.0f},           {1e-5f, -80.0f, 0.0f}, {0.01f, -40.0f, 0.0f},
        {0.1f, -20.0f, 0.125f},         {1.0f, 0.0f, 0.25f},   {2.0f, 0.0f, 0.25f},
        {0.03162278f, -30.0f, 0.0625f},
    };
    for (const DecibelCase& c : cases) {
        SCOPED_TRACE(c.linear);
        EXPECT_NEAR(Frequency::LinearToDecibel(c.linear), c.decibel, 1e-5f);
        EXPECT_NEAR(Frequency::LinearToVelicityDecibel01(c.linear), c.velocity, 1e-6f);
    }
    EXPECT_NEAR(Frequency::DecibelToLinear(-20.0f), 0.1f, 1e-7f);
    EXPECT_EQ(Frequency::DecibelToLinear(0.0f), 1.0f);
    // The way back is not limited to 0 dB: +6.0206 dB gives a factor of 2.
    EXPECT_NEAR(Frequency::DecibelToLinear(6.0206f), 2.0f, 1e-5f);
}

TEST(FrequencyAxis, OctaveAndWaveHelpers) {
    EXPECT_NEAR(Frequency::OctavesFromBand(250.0f, 1000.0f), 2.0f, 1e-6f);
    // The centre is the geometric mean, sqrt(1000 × 250) = 500, which lies one octave from both
    // edges; the arithmetic mean would be 625.
    EXPECT_NEAR(Frequency::CenterFrequencyFromBand(1000.0f, 250.0f), 500.0f, 1e-4f);
    EXPECT_EQ(Frequency::UpperOctave(1000.0f, Octaves::One), 2000.0f);
    EXPECT_EQ(Frequency::LowerOctave(1000.0f, Octaves::One), 500.0f);
    // The width runs from one step below to one step above: 2000 - 500 = 1500 Hz.
    EXPECT_EQ(Frequency::BandWidth(1000.0f, Octaves::One), 1500.0f);
    EXPECT_EQ(Frequency::Velocity(2.0f, 171.5f), 343.0f);
    EXPECT_EQ(Frequency::WaveLength(343.0f, 171.5f), 2.0f);
    EXPECT_EQ(Frequency::WaveToFrequency(2.0f, 343.0f), 171.5f);
    EXPECT_EQ(Frequency::FrequencyToTime(4.0f), 0.25f);
    EXPECT_EQ(Frequency::TimeToFrequency(0.25f), 4.0f);
    // Divides an angular frequency in radians per second by 2π, so 2π × 50 comes back as 50 Hz.
    EXPECT_NEAR(Frequency::FrequencyFromAngle(6.2831855f * 50.0f), 50.0f, 1e-5f);
}

TEST(FrequencyAxis, OctaveRatiosAreFractionalPowersOfTwo) {
    const std::pair<float, int> ratios[] = {
        {Octaves::One, 1},      {Octaves::OneHalf, 2},      {Octaves::OneThird, 3},
        {Octaves::OneSixth, 6}, {Octaves::OneTwelveth, 12}, {Octaves::OneTwentyFourth, 24},
    };
    for (const auto& [ratio, n] : ratios) {
        SCOPED_TRACE(n);
        // n steps of the ratio 2^(1/n) make one octave; for n = 12 it is about 1.05946. The
        // tolerance is wide because the constants are rounded, so repeated multiplication by them
        // would drift.
        EXPECT_NEAR(ratio, std::exp2(1.0 / n), 5e-5);  // five significant digits
    }
}

}  // namespace
}  // namespace stagehand
