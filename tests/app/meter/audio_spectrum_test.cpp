// The band analyzer's bin ranges, peak fall and mean smoothing, on spectra written straight into
// its buffer (no audio system needed).
#include "app/meter/audio_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "world_fixture.h"

namespace stagehand::testing {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class AudioSpectrumTest : public WorldTest {
  protected:
    AudioSpectrum& makeAnalyzer(BandType bands = BandType::TenBand) {
        AudioSpectrum& a = world.createObject("Analyzer").add<AudioSpectrum>();
        a.bandType = bands;
        return a;
    }
    // One frame over a spectrum whose every bin reads value.
    static void frame(AudioSpectrum& a, float value, int rate = 48000) {
        std::fill(a.rawSpectrum.begin(), a.rawSpectrum.end(), value);
        a.analyze(rate, kDt);
    }
};

struct BinCase {
    int rate;
    int bin;
    std::vector<int> bands;  // the ten-band indices that read the bin
};

// A spectrum whose only non-zero bin is `bin` lights exactly the bands whose range holds it; a
// boundary bin belongs to both neighbours. 1000 Hz (band 5) reads bins 30 ... 60, 31.5 Hz
// (band 0) bins 0 ... 1 and 16 kHz (band 9) bins 482 ... 965 at 48 kHz; at 44.1 kHz the 16 kHz
// band's top is clamped to the last bin.
TEST_F(AudioSpectrumTest, EachBandReadsItsBins) {
    const BinCase cases[] = {
        {48000, 0, {0}},      {48000, 1, {0, 1}},  {48000, 2, {1}},    {48000, 29, {4}},
        {48000, 30, {4, 5}},  {48000, 60, {5, 6}}, {48000, 61, {6}},   {48000, 481, {8}},
        {48000, 482, {8, 9}}, {48000, 483, {9}},   {48000, 965, {9}},  {48000, 966, {}},
        {48000, 1023, {}},    {44100, 1023, {9}},  {44100, 1000, {9}}, {44100, 524, {8}},
    };
    for (const BinCase& c : cases) {
        AudioSpectrum& a = makeAnalyzer();
        ASSERT_EQ(a.rawSpectrum.size(), 1024u);
        ASSERT_EQ(a.Levels().size(), 10u);
        a.rawSpectrum[std::size_t(c.bin)] = 0.5f;
        a.analyze(c.rate, kDt);
        std::vector<int> lit;
        for (int b = 0; b < 10; ++b)
            if (a.Levels()[std::size_t(b)] == 0.5f)
                lit.push_back(b);
            else
                EXPECT_EQ(a.Levels()[std::size_t(b)], 0.0f);
        EXPECT_EQ(lit, c.bands) << c.rate << " Hz, bin " << c.bin;
    }
}

// After a frame at 1, silence: the levels drop to 0 at once, the peaks fall by fallSpeed per
// second and stop at 0, the means shrink by e^(-sensibility dt) per frame (about 0.875 at 60 Hz).
TEST_F(AudioSpectrumTest, ASilentSpectrumLetsPeaksFallAndMeansDecay) {
    AudioSpectrum& a = makeAnalyzer();
    frame(a, 1.0f);
    const float k = std::exp(-8.0f * kDt);
    EXPECT_NEAR(k, 0.8752f, 1e-4f);
    EXPECT_FLOAT_EQ(a.MeanLevels()[3], 1.0f - k);
    for (int n = 1; n <= 30; ++n) {
        const std::vector<float> mean = a.MeanLevels();
        frame(a, 0.0f);
        for (std::size_t b = 0; b < 10; ++b) {
            EXPECT_EQ(a.Levels()[b], 0.0f);
            EXPECT_NEAR(a.PeakLevels()[b], 1.0f - 0.2f * kDt * float(n), 1e-5f);
            EXPECT_FLOAT_EQ(a.MeanLevels()[b], k * mean[b]);
        }
    }
    for (int n = 0; n < 300; ++n) frame(a, 0.0f);  // past the 5 s a peak of 1 takes to fall
    for (std::size_t b = 0; b < 10; ++b) {
        EXPECT_EQ(a.PeakLevels()[b], 0.0f);
        EXPECT_LT(a.MeanLevels()[b], 1e-15f);
    }
}

// Against a peak of 0.5: a level equal to it keeps it, a higher one replaces it at once, a lower
// one lets it fall by one frame's fall.
TEST_F(AudioSpectrumTest, APeakHoldsTheMaximumAndFallsOtherwise) {
    struct Case {
        float level, peak;
    };
    const float fall = 0.2f * kDt;
    for (const Case c : {Case{0.5f, 0.5f}, Case{0.7f, 0.7f}, Case{0.3f, 0.5f - fall},
                         Case{0.5f - fall, 0.5f - fall}, Case{0.0f, 0.5f - fall}}) {
        AudioSpectrum& a = makeAnalyzer(BandType::FourBand);
        frame(a, 0.5f);
        frame(a, c.level);
        for (std::size_t b = 0; b < 4; ++b) {
            EXPECT_FLOAT_EQ(a.PeakLevels()[b], c.peak) << "level " << c.level;
            EXPECT_FLOAT_EQ(a.Levels()[b], c.level);
        }
    }
}

// Every band set gives its number of bands; a change of set re-makes the buffers at 0, and a
// value outside the enumeration measures no band and says so once.
TEST_F(AudioSpectrumTest, BandSetsSizeTheBuffers) {
    struct Case {
        BandType type;
        std::size_t bands;
        float width;
    };
    const Case cases[] = {
        {BandType::FourBand, 4, 1.414f},       {BandType::FourBandVisual, 4, 1.26f},
        {BandType::EightBand, 8, 1.414f},      {BandType::TenBand, 10, 1.414f},
        {BandType::TwentySixBand, 26, 1.122f}, {BandType::ThirtyOneBand, 31, 1.122f}};
    AudioSpectrum& a = makeAnalyzer();
    for (const Case& c : cases) {
        frame(a, 0.25f);
        const std::size_t before = a.Levels().size();
        a.bandType = c.type;
        frame(a, 0.0f);
        ASSERT_EQ(a.Levels().size(), c.bands);
        EXPECT_EQ(a.PeakLevels().size(), c.bands);
        EXPECT_EQ(a.MeanLevels().size(), c.bands);
        EXPECT_EQ(AudioSpectrum::middleFrequenciesForBands[std::size_t(c.type)].size(), c.bands);
        EXPECT_EQ(AudioSpectrum::bandwidthForBands[std::size_t(c.type)], c.width);
        // Re-made at 0 when the count changes; a set of the same count keeps the values.
        for (float m : a.MeanLevels()) {
            if (c.bands != before)
                EXPECT_EQ(m, 0.0f);
            else
                EXPECT_GT(m, 0.0f);
        }
    }
    EXPECT_EQ(AudioSpectrum::centresOf(BandType::ThirtyOneBand).back(), 20000.0f);

    for (BandType unknown : {BandType(6), BandType(-1)}) {
        AudioSpectrum& u = makeAnalyzer(unknown);
        frame(u, 1.0f);
        frame(u, 1.0f);
        EXPECT_TRUE(u.Levels().empty());
        EXPECT_TRUE(u.MeanLevels().empty());
        EXPECT_TRUE(AudioSpectrum::centresOf(unknown).empty());
    }
    EXPECT_EQ(logs.count("AudioSpectrum: unknown band set 6; no bands are measured"), 1u);
    EXPECT_EQ(logs.count("AudioSpectrum: unknown band set -1; no bands are measured"), 1u);
}

// Nothing to index: no bins, a negative bin count, no output rate. Every band reads 0; a NaN bin
// never reaches a level.
TEST_F(AudioSpectrumTest, EmptySpectraAndNaNBinsReadZero) {
    for (int bins : {0, -5}) {
        AudioSpectrum& a = makeAnalyzer();
        a.numberOfSamples = bins;
        frame(a, 1.0f);
        EXPECT_TRUE(a.rawSpectrum.empty());
        for (float l : a.Levels()) EXPECT_EQ(l, 0.0f);
    }
    EXPECT_EQ(logs.count("AudioSpectrum: numberOfSamples -5 is negative"), 1u);

    AudioSpectrum& noRate = makeAnalyzer();
    frame(noRate, 1.0f, 0);
    for (float l : noRate.Levels()) EXPECT_EQ(l, 0.0f);

    AudioSpectrum& a = makeAnalyzer();
    a.rawSpectrum[42] = std::numeric_limits<float>::quiet_NaN();  // in the 1 kHz band
    a.rawSpectrum[50] = 0.25f;
    a.analyze(48000, kDt);
    EXPECT_EQ(a.Levels()[5], 0.25f);
    for (float m : a.MeanLevels()) EXPECT_FALSE(std::isnan(m));
}

}  // namespace
}  // namespace stagehand::testing
