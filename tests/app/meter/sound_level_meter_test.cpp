// The measuring core against closed forms: a steady sine's Leq in each weighting, a burst's
// exposure level and maxima, statistical levels of level steps, dose and TWA, calibration
// offsets and the per-second records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/meter/band_filter_design.h"
#include "app/meter/sound_level_meter.h"
#include "tests/app/meter/meter_signals.h"

namespace stagehand::meter {
namespace {

using testing_signals::broadbandSettings;
using testing_signals::sine;
using testing_signals::sineLevel;

TEST(SoundLevelMeter, SteadySineLeqFollowsEachWeighting) {
    struct Case {
        int rate;
        double f, amplitude;
    };
    const Case cases[] = {{48000, 1000, 0.5},
                          {48000, 100, 0.1},
                          {44100, 4000, 0.9},
                          {44100, 63, 0.01},
                          {48000, 12500, 0.3}};
    for (const Case& c : cases) {
        MeterSettings s;
        s.sampleRate = c.rate;
        SoundLevelMeter meter(s);
        meter.process(sine(c.f, c.amplitude, 2, c.rate));
        for (Weighting w : kAllWeightings) {
            const double expected = sineLevel(c.amplitude) + weightingCurveDecibels(w, c.f);
            // The filters follow the curve within 0.15 dB below 16 kHz; the start-up
            // transient of 2 s of signal costs a few hundredths more.
            EXPECT_NEAR(meter.levels(w).leq, expected, 0.2) << c.f << " Hz " << weightingLetter(w);
        }
        // After 2 s F has settled; S has risen to 1 - e^-2 of the steady mean square.
        const WeightedLevels z = meter.levels(Weighting::Z);
        EXPECT_NEAR(z.fast, sineLevel(c.amplitude), 0.05);
        EXPECT_NEAR(z.slow, sineLevel(c.amplitude) + 10 * std::log10(1 - std::exp(-2.0)), 0.05);
        // The Z peak is the sine's amplitude (refined between samples).
        EXPECT_NEAR(z.peak, 20 * std::log10(c.amplitude), 0.3) << c.f << " Hz";
    }
}

TEST(SoundLevelMeter, BurstExposureAndMaximaMatchClosedForms) {
    const int rate = 48000;
    SoundLevelMeter meter(broadbandSettings(rate));
    std::vector<float> gap(static_cast<std::size_t>(rate), 0.0f);
    meter.process(gap);
    meter.process(sine(1000, 0.5, 0.2, rate));  // 200 ms burst
    meter.process(gap);
    meter.process(gap);
    const WeightedLevels a = meter.levels(Weighting::A);
    const double steady = sineLevel(0.5);
    EXPECT_NEAR(a.exposure, steady + 10 * std::log10(0.2), 0.02);
    EXPECT_NEAR(a.leq, steady + 10 * std::log10(0.2 / 3.2), 0.02);
    EXPECT_NEAR(a.fastMax, steady + 10 * std::log10(1 - std::exp(-0.2 / 0.125)), 0.05);
    EXPECT_NEAR(a.slowMax, steady + 10 * std::log10(1 - std::exp(-0.2 / 1.0)), 0.05);
    // The minimum is taken once F has settled, in the silence after the burst.
    EXPECT_LT(a.fastMin, steady - 60);
}

TEST(SoundLevelMeter, StatisticalLevelsOfLevelSteps) {
    // 2 s at -10 dB, 4 s at -20 dB, 4 s at -30 dB (sine levels): L10 in the top step, L50 in
    // the middle one, L90 in the bottom one.
    const int rate = 48000;
    SoundLevelMeter meter(broadbandSettings(rate));
    const double amplitude[] = {std::sqrt(2.0) * 0.316228, std::sqrt(2.0) * 0.1,
                                std::sqrt(2.0) * 0.0316228};
    const double seconds[] = {2, 4, 4};
    for (int i = 0; i < 3; ++i) meter.process(sine(1000, amplitude[i], seconds[i], rate));
    EXPECT_NEAR(meter.statisticalLevel(10), -10, 0.15);
    EXPECT_NEAR(meter.statisticalLevel(50), -20, 0.15);
    EXPECT_NEAR(meter.statisticalLevel(90), -30, 0.15);
}

TEST(SoundLevelMeter, DoseAndTwaForBothCriteria) {
    // One minute of a calibrated 1 kHz tone at 100 dB(A).
    const int rate = 48000;
    struct Case {
        DoseCriterion criterion;
        double level;
    };
    for (const Case& c :
         {Case{kDose85Exchange3, 100}, Case{kDose90Exchange5, 100}, Case{kDose90Exchange5, 79}}) {
        MeterSettings s = broadbandSettings(rate);
        s.dose = c.criterion;
        s.calibrationOffset = c.level - sineLevel(0.5);
        SoundLevelMeter meter(s);
        meter.process(sine(1000, 0.5, 60, rate));
        const double expected =
            c.level < c.criterion.thresholdLevel
                ? 0
                : 100 * 60 / (8 * 3600.0) *
                      std::exp2((c.level - c.criterion.criterionLevel) / c.criterion.exchangeRate);
        EXPECT_NEAR(meter.dosePercent(), expected, expected * 0.01 + 1e-9) << c.level;
        if (expected > 0) {
            EXPECT_NEAR(
                meter.timeWeightedAverage(),
                c.criterion.criterionLevel + c.criterion.exchangeRate * std::log2(expected / 100),
                0.05);
        }
    }
}

TEST(SoundLevelMeter, RecordsEverySecondWithCalibration) {
    const int rate = 44100;
    MeterSettings s;
    s.sampleRate = rate;
    s.calibrationOffset = 100;
    SoundLevelMeter meter(s);
    std::vector<SecondRecord> records;
    meter.onSecond([&](const SecondRecord& r) { records.push_back(r); });
    const auto x = sine(1000, 0.5, 3.5, rate);
    // Fed in uneven pieces: records still come at whole seconds.
    for (std::size_t at = 0; at < x.size(); at += 777)
        meter.process(
            std::span<const float>(x).subspan(at, std::min<std::size_t>(777, x.size() - at)));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_DOUBLE_EQ(records[2].elapsedSeconds, 3.0);
    const double level = sineLevel(0.5) + 100;
    EXPECT_NEAR(records[2].leq(Weighting::A), level, 0.02);
    EXPECT_NEAR(records[2].leq(Weighting::Z), level, 0.02);
    EXPECT_NEAR(records[2].peak(Weighting::C), level + 3.01, 0.2);
    EXPECT_NEAR(records[2].fastMax(Weighting::A), level, 0.05);
    EXPECT_NEAR(records[2].bands[std::size_t(0 - kLowestBand)], level, 0.1);
    EXPECT_NEAR(meter.bandLeq(std::size_t(0 - kLowestBand)), level, 0.1);
    // Reset starts a new measurement.
    meter.reset();
    EXPECT_EQ(meter.elapsedSeconds(), 0);
    EXPECT_TRUE(std::isinf(meter.levels(Weighting::A).leq));
}

TEST(SoundLevelMeter, NonFiniteSamplesAreCountedAndMeasuredAsZero) {
    // A run with samples that are not finite reads exactly as the same run with zeros there.
    const int rate = 48000;
    const float kNan = std::numeric_limits<float>::quiet_NaN();
    const float kInf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> faults = {{kNan}, {kInf}, {-kInf}, {kNan, kInf, -kInf}};
    for (const auto& fault : faults) {
        auto x = sine(1000, 0.5, 3, rate);
        auto zeroed = x;
        for (std::size_t k = 0; k < fault.size(); ++k) {
            const std::size_t at = std::size_t(rate) / 2 + 12345 * k;
            x[at] = fault[k];
            zeroed[at] = 0;
        }
        SoundLevelMeter faulty(MeterSettings{}), clean(MeterSettings{});
        std::vector<SecondRecord> records;
        faulty.onSecond([&](const SecondRecord& r) { records.push_back(r); });
        faulty.process(x);
        clean.process(zeroed);
        EXPECT_EQ(faulty.nonFiniteSamples(), fault.size());
        EXPECT_EQ(clean.nonFiniteSamples(), 0u);
        for (Weighting w : kAllWeightings) {
            const WeightedLevels a = faulty.levels(w), b = clean.levels(w);
            EXPECT_EQ(a.leq, b.leq);
            EXPECT_EQ(a.fast, b.fast);
            EXPECT_EQ(a.slowMax, b.slowMax);
            EXPECT_EQ(a.peak, b.peak);
            EXPECT_TRUE(std::isfinite(a.leq) && std::isfinite(a.fast) && std::isfinite(a.slow));
        }
        EXPECT_EQ(faulty.statisticalLevel(90), clean.statisticalLevel(90));
        EXPECT_EQ(faulty.dosePercent(), clean.dosePercent());
        for (std::size_t b = 0; b < kBandCount; ++b) EXPECT_EQ(faulty.bandLeq(b), clean.bandLeq(b));
        ASSERT_EQ(records.size(), 3u);
        EXPECT_TRUE(std::isfinite(records[2].leq(Weighting::A)));
        faulty.reset();
        EXPECT_EQ(faulty.nonFiniteSamples(), 0u);
    }
}

TEST(SoundLevelMeter, AFullScaleSampleLatchesOverloadUntilReset) {
    const int rate = 48000;
    struct Case {
        float sample;
        bool overload;
    };
    const Case cases[] = {{0.998f, false},
                          {0.999f, true},
                          {-1.0f, true},
                          {4.0f, true},
                          {std::numeric_limits<float>::infinity(), false}};
    for (const Case& c : cases) {
        SoundLevelMeter meter(broadbandSettings(rate));
        std::vector<SecondRecord> records;
        meter.onSecond([&](const SecondRecord& r) { records.push_back(r); });
        std::vector<float> x(std::size_t(3 * rate), 0.0f);
        x[std::size_t(rate) + 100] = c.sample;  // in the second second
        meter.process(x);
        EXPECT_EQ(meter.overloaded(), c.overload) << c.sample;
        ASSERT_EQ(records.size(), 3u);
        EXPECT_FALSE(records[0].overload);
        EXPECT_EQ(records[1].overload, c.overload) << c.sample;
        EXPECT_FALSE(records[2].overload);  // the latch is the meter's; the record is per second
        meter.restart();
        EXPECT_FALSE(meter.overloaded());
    }
    SoundLevelMeter meter(broadbandSettings(rate));
    meter.noteOverload();  // the capture's own report
    EXPECT_TRUE(meter.overloaded());
    meter.reset();
    EXPECT_FALSE(meter.overloaded());
}

TEST(SoundLevelMeter, LevelsBelowTheLowerLimitAreUnderRange) {
    const int rate = 48000;
    MeterSettings s;
    s.calibrationOffset = 100;
    SoundLevelMeter meter(s);
    EXPECT_EQ(meter.lowerLimit(), kDefaultLowerLimit + 100);
    std::vector<SecondRecord> records;
    meter.onSecond([&](const SecondRecord& r) { records.push_back(r); });
    // 2 s of a tone at -40 dB re full scale, then 3 s of digital silence: the filters' tails
    // decay far below any floor, and read as under range, not as a level.
    meter.process(sine(1000, std::sqrt(2.0) * 0.01, 2, rate));
    meter.process(std::vector<float>(std::size_t(3 * rate), 0.0f));
    ASSERT_EQ(records.size(), 5u);
    EXPECT_NEAR(records[1].reading(Weighting::A, kReportLeq), 60, 0.05);
    // F falls 35 dB a second: by the last second everything is under range.
    const SecondRecord& last = records[4];
    for (Weighting w : kAllWeightings)
        for (ReportedLevel level : {kReportLeq, kReportFastMax, kReportPeak})
            EXPECT_EQ(last.reading(w, level), -std::numeric_limits<double>::infinity())
                << weightingLetter(w) << " " << level;
    for (double band : last.bands) EXPECT_EQ(band, -std::numeric_limits<double>::infinity());
    // The tone's 1 kHz band is in range; its share of a white floor sets the band's limit.
    EXPECT_NEAR(records[1].bands[std::size_t(0 - kLowestBand)], 60, 0.1);
    EXPECT_LT(meter.bandLowerLimit(0), meter.lowerLimit() - 30);
    // Statistics: 60 % of the F samples are under range.
    EXPECT_NEAR(meter.statisticalLevel(10), 60, 0.1);
    EXPECT_EQ(meter.statisticalLevel(90), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(meter.underRange(meter.levels(Weighting::A).fast));
    EXPECT_FALSE(meter.underRange(meter.levels(Weighting::A).fastMax));

    // Digital silence: every level alike is under range.
    SoundLevelMeter silent(MeterSettings{});
    silent.process(std::vector<float>(std::size_t(2 * rate), 0.0f));
    for (Weighting w : kAllWeightings) {
        const WeightedLevels l = silent.levels(w);
        for (double v : {l.fast, l.slow, l.leq, l.exposure, l.fastMax, l.slowMax, l.fastMin,
                         l.slowMin, l.peak})
            EXPECT_TRUE(silent.underRange(v)) << weightingLetter(w) << " " << v;
    }
    for (double p : {10.0, 50.0, 90.0}) EXPECT_TRUE(silent.underRange(silent.statisticalLevel(p)));
}

}  // namespace
}  // namespace stagehand::meter

namespace stagehand::meter {
namespace {

TEST(StatisticalLevels, SlidingWindowForgetsTheOldest) {
    StatisticalLevels window(100), whole;
    for (int i = 0; i < 150; ++i) {
        const double level = i < 100 ? 90.0 : 70.0;
        window.add(level);
        whole.add(level);
    }
    // The window holds 50 at 90 dB and 50 at 70 dB; the whole run 100 and 50.
    EXPECT_NEAR(window.exceeded(10), 90, 0.1);
    EXPECT_NEAR(window.exceeded(90), 70, 0.1);
    EXPECT_NEAR(whole.exceeded(60), 90, 0.1);
    EXPECT_NEAR(whole.exceeded(70), 70, 0.1);
    EXPECT_EQ(window.count(), 100u);
    EXPECT_TRUE(std::isinf(StatisticalLevels().exceeded(50)));
}

TEST(StatisticalLevels, LevelsBelowTheLimitAreUnderRangeNeverAFloor) {
    StatisticalLevels levels(0, 20);
    for (int i = 0; i < 50; ++i) levels.add(60);
    for (double below : {19.9, -200.0, -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
        for (int i = 0; i < 10; ++i) levels.add(below);
    for (int i = 0; i < 10; ++i) levels.add(20.05);  // just in range
    // 50 at 60 dB, 10 at the limit, 40 under range.
    EXPECT_NEAR(levels.exceeded(50), 60, 0.1);
    EXPECT_NEAR(levels.exceeded(60), 20.05, 0.1);
    EXPECT_EQ(levels.exceeded(61), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(levels.exceeded(100), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(levels.count(), 100u);
}

}  // namespace
}  // namespace stagehand::meter
