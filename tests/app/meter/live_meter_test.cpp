// The live measurement behind the meter screen: the ten-minute history's points, a restart on a
// running signal, a calibration run, the event limit fed second by second and the log.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "app/meter/level_history.h"
#include "app/meter/live_meter.h"
#include "meter_signals.h"
#include "temp_folder.h"

namespace stagehand::meter {
namespace {

using testing_signals::sine;
using testing_signals::sineLevel;

double decibels(double meanSquare) {
    return 10 * std::log10(meanSquare);
}

TEST(LevelHistory, PointsAreTheEnergyMeanOfTheirSecondsNewestLast) {
    LevelHistory history(300);  // 2 s a point
    ASSERT_DOUBLE_EQ(history.pointSeconds(), 2);
    std::vector<float> out(history.points());

    // Nothing yet: all at the floor.
    history.levels(out, -50);
    EXPECT_EQ(history.filled(), 0u);
    EXPECT_EQ(out.front(), -50);
    EXPECT_EQ(out.back(), -50);

    // 1 s at 1.0 and 1 s at 0.01 make one point of their mean energy; a half point waits.
    history.add(1.0, 1);
    history.add(0.01, 1);
    history.add(1.0, 1);
    history.levels(out, -50);
    ASSERT_EQ(history.filled(), 1u);
    EXPECT_NEAR(out.back(), decibels(0.505), 1e-4);
    EXPECT_EQ(out[out.size() - 2], -50);

    // A piece that crosses a point's end is split: the second point is (1.0·1 + 0.1·1) / 2, the
    // third holds the rest of the 0.1 piece and silence (below the floor: shown at the floor).
    history.add(0.1, 3);
    history.add(0, 1);
    history.levels(out, -50);
    ASSERT_EQ(history.filled(), 3u);
    EXPECT_NEAR(out[out.size() - 3], decibels(0.505), 1e-4);
    EXPECT_NEAR(out[out.size() - 2], decibels(0.55), 1e-4);
    EXPECT_NEAR(out.back(), decibels(0.1), 1e-4);  // 2 s of 0.1 (the 3 s piece's last two)
}

TEST(LevelHistory, TenMinutesAreKeptAndOlderPointsFallOff) {
    LevelHistory history(300);
    std::vector<float> out(history.points());
    // Eleven minutes, a second at a time, the level rising 0.01 dB a second.
    for (int s = 0; s < 660; ++s) history.add(std::pow(10.0, s * 0.001), 1);
    history.levels(out, -100);
    EXPECT_EQ(history.filled(), 300u);
    // The oldest point kept is from seconds 60-61, the newest from 658-659.
    EXPECT_NEAR(out.front(), decibels((std::pow(10.0, 0.060) + std::pow(10.0, 0.061)) / 2), 1e-3);
    EXPECT_NEAR(out.back(), decibels((std::pow(10.0, 0.658) + std::pow(10.0, 0.659)) / 2), 1e-3);
    history.clear();
    history.levels(out, -100);
    EXPECT_EQ(out.back(), -100);
}

TEST(LevelHistory, BadPiecesAreIgnored) {
    LevelHistory history(10);
    history.add(std::nan(""), 60);
    history.add(-1, 60);
    history.add(1, -5);
    history.add(1, 0);
    EXPECT_EQ(history.filled(), 0u);
}

constexpr int kRate = 48000;

TEST(LiveMeter, ARestartOnARunningSignalHasNoStartUpTransient) {
    LiveMeter live(kRate, 0, EventLimit{});
    live.process(sine(1000, 0.5, 2, kRate));
    live.reset();
    live.process(sine(1000, 0.5, 0.5, kRate));
    const WeightedLevels c = live.meter().levels(Weighting::C);
    // The peak of a steady sine is its level + 3.01 dB, also just after the restart.
    EXPECT_NEAR(c.peak, sineLevel(0.5) + 3.01, 0.02);
    EXPECT_NEAR(c.leq, sineLevel(0.5), 0.02);
    EXPECT_NEAR(live.meter().elapsedSeconds(), 0.5, 1e-9);
}

// What the screen shows as faults: samples that were not finite (counted, the levels unharmed)
// and a capture's report of clipping; both hold until the reset.
TEST(LiveMeter, FaultsOfTheInputHoldUntilTheReset) {
    LiveMeter live(kRate, 0, EventLimit{});
    std::vector<float> signal = sine(1000, 0.5, 1, kRate);
    signal[100] = std::numeric_limits<float>::quiet_NaN();
    signal[200] = std::numeric_limits<float>::infinity();
    live.process(signal);
    live.noteOverload();
    live.process(sine(1000, 0.5, 0.5, kRate));
    EXPECT_EQ(live.meter().nonFiniteSamples(), 2u);
    EXPECT_TRUE(live.meter().overloaded());
    EXPECT_TRUE(std::isfinite(live.meter().levels(Weighting::A).fast));
    live.reset();
    EXPECT_EQ(live.meter().nonFiniteSamples(), 0u);
    EXPECT_FALSE(live.meter().overloaded());
}

TEST(LiveMeter, CalibrationGivesTheOffsetThatMakesTheReferenceRead) {
    LiveMeter live(kRate, 0, EventLimit{});
    EXPECT_FALSE(live.takeCalibrationResult());
    live.startCalibration(94);
    // Fed in frame-sized pieces, like the screen does.
    const std::vector<float> frame = sine(1000, 0.5, 0.1, kRate);
    for (int i = 0; i < 49; ++i) live.process(frame);
    EXPECT_TRUE(live.calibrating());
    EXPECT_NEAR(live.calibrationProgress(), 0.98, 1e-9);
    EXPECT_FALSE(live.takeCalibrationResult());
    live.process(frame);
    const auto result = live.takeCalibrationResult();
    ASSERT_TRUE(result && result->offset);
    EXPECT_EQ(result->refusal, "");
    EXPECT_NEAR(*result->offset, 94 - sineLevel(0.5), 0.01);
    EXPECT_FALSE(live.calibrating());

    live.setCalibrationOffset(*result->offset);
    live.process(sine(1000, 0.5, 1, kRate));
    EXPECT_NEAR(live.meter().levels(Weighting::A).leq, 94, 0.02);
    EXPECT_NEAR(live.meter().levels(Weighting::A).fast, 94, 0.02);

    // Without a signal there is no offset, and the screen is told why.
    live.startCalibration(114);
    live.process(std::vector<float>(std::size_t(5 * kRate), 0.0f));
    const auto silent = live.takeCalibrationResult();
    ASSERT_TRUE(silent);
    EXPECT_FALSE(silent->offset);
    EXPECT_EQ(silent->refusal, "The microphone gave no signal.");
}

TEST(LiveMeter, TheLimitHistoriesAndBandsFollowEachSecond) {
    const EventLimit limit{LimitMetric::Leq, Weighting::A, 15 * 60, 100};
    LiveMeter live(kRate, 100, limit);
    EXPECT_FALSE(live.lastSecondBands());
    live.process(sine(1000, 0.5, 4, kRate));
    const LimitStatus s = live.limitStatus();
    EXPECT_DOUBLE_EQ(s.windowElapsed, 4);
    EXPECT_NEAR(s.runningDb, 100 + sineLevel(0.5), 0.02);
    EXPECT_NEAR(s.marginDb, -sineLevel(0.5), 0.02);
    EXPECT_EQ(live.history(Weighting::Z).filled(), 2u);
    ASSERT_TRUE(live.lastSecondBands());
    EXPECT_NEAR((*live.lastSecondBands())[16], 100 + sineLevel(0.5), 0.1);  // the 1 kHz band

    // Another limit starts its window now; a reset empties the histories.
    live.setLimit({LimitMetric::Peak, Weighting::C, 0, 135});
    live.process(sine(1000, 0.5, 1, kRate));
    EXPECT_NEAR(live.limitStatus().runningDb, 100 + sineLevel(0.5) + 3.01, 0.05);
    live.reset();
    EXPECT_EQ(live.history(Weighting::A).filled(), 0u);
    EXPECT_FALSE(live.lastSecondBands());
}

TEST(LiveMeter, TheLogHoldsARowPerSecondAndStaysTheLastLog) {
    testing::TempFolder dir("live-log");
    LiveMeter live(kRate, 0, EventLimit{});
    EXPECT_TRUE(live.logFile().empty());
    std::string error;
    ASSERT_TRUE(live.startLog(dir / "log.csv", MeasurementLog::Clock::now(), &error)) << error;
    EXPECT_TRUE(live.logging());
    live.process(sine(1000, 0.5, 3.5, kRate));
    live.stopLog();
    EXPECT_FALSE(live.logging());
    EXPECT_EQ(live.logFile(), dir / "log.csv");
    live.process(sine(1000, 0.5, 1, kRate));  // not logged

    std::ifstream in(dir / "log.csv");
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) ++lines;
    EXPECT_EQ(lines, 1 + 3);

    // A log that cannot be made says why and leaves nothing running.
    EXPECT_FALSE(
        live.startLog(dir / "log.csv" / "inside-a-file.csv", MeasurementLog::Clock::now(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(live.logging());
}

// The screen's meter takes the stored microphone correction: a microphone that reads 3 dB low
// above 1 kHz has a 4 kHz tone raised by 3 dB and a 500 Hz one left alone.
TEST(LiveMeter, TakesTheMicrophoneCorrection) {
    const MicCorrection lowAbove1k{{{20, 0}, {1000, 0}, {1250, -3}, {20000, -3}}};
    for (const double hz : {500.0, 4000.0}) {
        LiveMeter flat(kRate, 0, EventLimit{});
        LiveMeter corrected(kRate, 0, EventLimit{}, lowAbove1k);
        const std::vector<float> tone = sine(hz, 0.25, 2, kRate);
        flat.process(tone);
        corrected.process(tone);
        const double raised =
            corrected.meter().levels(Weighting::Z).leq - flat.meter().levels(Weighting::Z).leq;
        EXPECT_NEAR(raised, hz > 1000 ? 3.0 : 0.0, 0.1) << hz << " Hz";
    }
}

}  // namespace
}  // namespace stagehand::meter
