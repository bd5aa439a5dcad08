// The spectrum source's band folding, decibel scale, normalisation and peaks, on spectra written
// straight into its buffer (no audio system needed).
#include "app/spectrum/spectrum_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "world_fixture.h"

namespace stagehand::testing {
namespace {

class SpectrumSourceTest : public WorldTest {
  protected:
    SpectrumSource& makeSource(NormalizeMode mode = NormalizeMode::Raw,
                               BandOption bands = BandOption::StandardRanges) {
        SpectrumSource& s = world.createObject("Source").add<SpectrumSource>();
        s.peaksProfile = profile;
        s.normalizeMode = mode;
        s.bandOption = bands;
        s.checkBuffers();
        return s;
    }
    // One frame over a spectrum whose bin k reads value(k).
    template <class F>
    void frame(SpectrumSource& s, F value, int rate = 48000) {
        for (std::size_t k = 0; k < s.spectrumData.size(); ++k) s.spectrumData[k] = value(int(k));
        s.foldSpectrum(rate);
    }
    std::shared_ptr<PeaksProfile> profile = std::make_shared<PeaksProfile>();
};

// Which bins each StandardRanges band reads: a spectrum whose only non-zero bin is k lights
// exactly the bands whose range holds k (a boundary bin belongs to both neighbours).
TEST_F(SpectrumSourceTest, StandardBandsReadTheirBinsAtBothRates) {
    using Ranges = std::vector<std::pair<int, int>>;
    const std::pair<int, Ranges> cases[] = {
        {48000, {{1, 5}, {5, 21}, {21, 42}, {42, 170}, {170, 341}, {341, 511}, {511, 1698}}},
        {44100, {{1, 5}, {5, 23}, {23, 46}, {46, 185}, {185, 371}, {371, 557}, {557, 1848}}},
    };
    SpectrumSource& s = makeSource();
    for (const auto& [rate, ranges] : cases) {
        for (int probe = 0; probe < 2048; ++probe) {
            frame(
                s, [probe](int k) { return k == probe ? 0.5f : 0.0f; }, rate);
            for (std::size_t band = 0; band < ranges.size(); ++band) {
                const bool inside = probe >= ranges[band].first && probe <= ranges[band].second;
                ASSERT_EQ(s.levels[band], inside ? 0.5f : 0.0f)
                    << "rate " << rate << " bin " << probe << " band " << band;
            }
        }
    }
}

TEST_F(SpectrumSourceTest, BandCountsFollowTheTableAndNeedAProfile) {
    SpectrumSource& s = makeSource(NormalizeMode::Raw, BandOption::FullRange);
    EXPECT_EQ(s.bandCount(), 1);
    s.bandOption = BandOption::StandardRanges;
    EXPECT_EQ(s.bandCount(), 7);
    s.bandOption = BandOption::A440;
    EXPECT_EQ(s.bandCount(), 121);
    s.peaksProfile = nullptr;
    EXPECT_EQ(s.bandCount(), 0);
}

TEST_F(SpectrumSourceTest, FullRangeReadsTheLargestAudibleBin) {
    SpectrumSource& s = makeSource(NormalizeMode::Raw, BandOption::FullRange);
    // Bin 0 (DC) and the bins above 19912 Hz lie outside the audible table.
    frame(s, [](int k) { return k == 0 || k > 1699 ? 9.0f : (k == 700 ? 0.7f : 0.1f); });
    ASSERT_EQ(s.levels.size(), 1u);
    EXPECT_FLOAT_EQ(s.levels[0], 0.7f);
}

// Per frame, one band's largest bin; the level after normalisation in each mode.
TEST_F(SpectrumSourceTest, NormalisationModes) {
    struct Case {
        NormalizeMode mode;
        std::vector<float> inputs;  // the band-0 maximum, frame by frame (band 6 stays 0.5)
        std::vector<float> expected;
    };
    const Case cases[] = {
        {NormalizeMode::Raw, {0.3f, 0.6f, 0.2f}, {0.3f, 0.6f, 0.2f}},
        // Each band over its own running peak: a constant input reads 1 from the first frame.
        {NormalizeMode::PeakBand, {0.3f, 0.6f, 0.2f}, {1.0f, 1.0f, 0.2f / 0.6f}},
        {NormalizeMode::PeakBand, {0.0005f, 0.0005f}, {0.5f, 0.5f}},
        // Over the overall peak, which band 6 holds at 0.5 until band 0 passes it.
        {NormalizeMode::Peak, {0.3f, 0.6f, 0.2f}, {0.6f, 1.0f, 0.2f / 0.6f}},
    };
    for (const Case& c : cases) {
        SpectrumSource& s = makeSource(c.mode);
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            const float v = c.inputs[i];
            frame(s, [v](int k) { return k == 3 ? v : (k == 1000 ? 0.5f : 0.0f); });
            EXPECT_FLOAT_EQ(s.levels[0], c.expected[i]) << int(c.mode) << " frame " << i;
            EXPECT_LE(s.levels[6], 1.0f);
        }
    }
}

TEST_F(SpectrumSourceTest, DecibelModeUsesTheShortScale) {
    profile->amplitudeMode = AmplitudeMode::Decibel;
    SpectrumSource& s = makeSource(NormalizeMode::Raw);
    const std::pair<float, float> cases[] = {{0.1f, 0.125f}, {0.01f, 0.0f}, {0.001f, 0.0f},
                                             {0.0f, 0.0f},   {1.0f, 0.25f}, {2.0f, 0.25f}};
    for (const auto& [bin, level] : cases) {
        frame(s, [v = bin](int k) { return k == 3 ? v : 0.0f; });
        EXPECT_NEAR(s.levels[0], level, 1e-6f) << bin;
    }
}

TEST_F(SpectrumSourceTest, PeaksRestartWhenTheBandCountChangesOrOnRefresh) {
    SpectrumSource& s = makeSource(NormalizeMode::PeakBand);
    frame(s, [](int) { return 0.8f; });
    EXPECT_FLOAT_EQ(s.peaks[0], 0.8f);
    EXPECT_FLOAT_EQ(s.peakLevel(), 0.8f);

    s.bandOption = BandOption::OneOctave;
    frame(s, [](int) { return 0.0f; });
    EXPECT_EQ(s.levels.size(), 10u);
    ASSERT_EQ(s.peaks.size(), 10u);
    for (float p : s.peaks) EXPECT_FLOAT_EQ(p, 0.001f);
    EXPECT_FLOAT_EQ(s.peakLevel(), 0.001f);

    frame(s, [](int) { return 0.4f; });
    s.Refresh();
    for (float p : s.peaks) EXPECT_FLOAT_EQ(p, 0.001f);
    EXPECT_FLOAT_EQ(s.peakLevel(), 0.001f);
}

TEST_F(SpectrumSourceTest, ARecordingStartsThePeaksUntilTheSettingsChange) {
    std::vector<float> curve(30);
    for (int i = 0; i < 30; ++i) curve[std::size_t(i)] = 0.1f + 0.01f * float(i);
    profile->SetPeaks(curve, 0.5f);
    SpectrumSource& s = makeSource(NormalizeMode::PeakBand);
    EXPECT_FLOAT_EQ(s.peakLevel(), 0.5f);
    EXPECT_NEAR(s.peaks[0], 0.1f, 1e-6f);
    EXPECT_NEAR(s.peaks[6], 0.39f, 1e-5f);

    // Recorded with 2048 bins, now 1024: the recording no longer applies.
    profile->fftSamples = 1024;
    EXPECT_TRUE(profile->isDirty());
    s.Refresh();
    EXPECT_EQ(s.spectrumData.size(), 1024u);
    for (float p : s.peaks) EXPECT_FLOAT_EQ(p, 0.001f);
}

TEST_F(SpectrumSourceTest, BandEdgesAboveHalfTheRateReadTheLastBin) {
    SpectrumSource& s = makeSource(NormalizeMode::Raw, BandOption::A440);
    // At 8000 Hz everything above 4000 Hz lands on the last bin.
    frame(
        s, [](int k) { return k == 2047 ? 0.9f : 0.0f; }, 8000);
    ASSERT_EQ(s.levels.size(), 121u);
    EXPECT_EQ(s.levels[120], 0.9f);  // 19912 ... 21096 Hz
    EXPECT_EQ(s.levels[100], 0.9f);  // about 6272 ... 6645 Hz
    EXPECT_EQ(s.levels[90], 0.0f);   // 3520 ... 3729 Hz
}

TEST_F(SpectrumSourceTest, BinsThatAreNotFiniteCountAsSilence) {
    SpectrumSource& s = makeSource(NormalizeMode::PeakBand);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    frame(s, [&](int k) { return k == 3 ? nan : (k == 10 ? inf : (k == 4 ? 0.2f : 0.0f)); });
    EXPECT_FLOAT_EQ(s.levels[0], 1.0f);
    EXPECT_FLOAT_EQ(s.peaks[0], 0.2f);
    EXPECT_FLOAT_EQ(s.peaks[1], 0.001f);
    EXPECT_TRUE(std::isfinite(s.peakLevel()));
}

TEST_F(SpectrumSourceTest, WithoutAProfileNothingIsMadeOrRead) {
    SpectrumSource& s = world.createObject("Idle").add<SpectrumSource>();
    steps(3);
    EXPECT_TRUE(s.spectrumData.empty());
    EXPECT_TRUE(s.levels.empty());
    EXPECT_EQ(s.GetLevel(0.5f, InterpolationMode::Linear), 0.0f);
}

TEST_F(SpectrumSourceTest, WithoutAnAudioSystemTheSpectrumIsSilentAndLoggedOnce) {
    SpectrumSource& s = makeSource(NormalizeMode::PeakBand);
    steps(3);
    EXPECT_EQ(s.levels.size(), 7u);
    for (float l : s.levels) EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(logs.count("no audio system"), 1u);
}

}  // namespace
}  // namespace stagehand::testing
