// Calibration against a reference tone, the microphone correction file (its accepted shapes and
// the line named for each malformed one), and event limits with their forecasts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/meter/calibration.h"
#include "app/meter/event_limit.h"

namespace stagehand::meter {
namespace {

TEST(CalibrationRun, OffsetIsReferenceMinusMeasuredAfterFiveSeconds) {
    const int rate = 48000;
    CalibrationRun run(94, rate);
    std::vector<float> tone(static_cast<std::size_t>(rate));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = float(0.1 * std::sin(2 * M_PI * 1000 * double(i) / rate));
    for (int s = 0; s < 4; ++s) run.process(tone);
    EXPECT_FALSE(run.done());
    EXPECT_FALSE(run.offset());
    run.process(tone);
    run.process(tone);  // beyond 5 s: ignored
    ASSERT_TRUE(run.offset());
    EXPECT_NEAR(*run.offset(), 94 - 20 * std::log10(0.1 / std::sqrt(2.0)), 1e-3);

    CalibrationRun silent(114, rate);
    std::vector<float> zeros(static_cast<std::size_t>(rate) * 5, 0.0f);
    silent.process(zeros);
    EXPECT_TRUE(silent.done());
    EXPECT_FALSE(silent.offset());  // no signal: no calibration
}

TEST(MicCorrection, ReadsTheCommonFileShapes) {
    const auto parsed = parseMicCorrection(
        "\"Sens Factor =-1.5dB, SERNO: 1234\"\n"
        "* measured in a chamber\n"
        "# frequency dB phase\n"
        "20\t-1.0\n"
        "100, 0.0, 12\n"
        "\n"
        "1000 +0.5\r\n"
        "10000 3.0\n");
    ASSERT_TRUE(parsed.correction) << parsed.error;
    const MicCorrection& c = *parsed.correction;
    ASSERT_EQ(c.points.size(), 4u);
    EXPECT_DOUBLE_EQ(c.at(10), -1.0);                            // held below the first point
    EXPECT_DOUBLE_EQ(c.at(20000), 3.0);                          // and above the last
    EXPECT_NEAR(c.at(std::sqrt(1000.0 * 10000.0)), 1.75, 1e-9);  // log-frequency midpoint
    const auto bands = bandCorrections(c);
    EXPECT_NEAR(bands[std::size_t(0 - kLowestBand)], 0.5, 0.01);  // 1 kHz band
}

TEST(MicCorrection, RefusesMalformedFilesNamingTheLine) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"20 1\n100 abc\n", "line 2:"},
        {"20 1\n100\n", "line 2:"},
        {"20 1 2 3\n", "line 1:"},
        {"# header\n1000 1\n500 2\n", "line 3:"},  // frequencies must rise
        {"0 1\n", "line 1:"},                      // frequency above 0
        {"100 1\n200 90\n", "line 2:"},            // not a microphone's correction
        {"# only comments\n\n", "line 1:"},        // no points at all
        {"100 1\n\"quoted later\"\n", "line 2:"},  // a header only comes first
    };
    for (const Case& c : cases) {
        const auto parsed = parseMicCorrection(c.text);
        EXPECT_FALSE(parsed.correction) << c.text;
        EXPECT_EQ(parsed.error.rfind(c.line, 0), 0u) << c.text << " -> " << parsed.error;
    }
}

TEST(EventLimit, ForecastsFromTheCurrentLevel) {
    auto meanSquare = [](double db) { return std::pow(10.0, db / 10); };
    struct Case {
        double level;  // steady level for `seconds`
        double seconds;
        bool reached, exceeded;
        const char* forecast;
    };
    // LAeq 15 min <= 100 dB.
    const Case cases[] = {
        // 103 dB: the budget of 900 s at 100 dB lasts 450 s = 7.5 min; 60 s gone: 6.5 min left.
        {103, 60, true, false, "at the current level the limit is reached in 7 min"},
        // 90 dB for 5 min: the rest of the window may run at 10·log10((900·10^10 - 300·10^9) /
        // 600).
        {90, 300, false, false, "you may run at 101.6 dB for the rest of the window"},
        {106, 300, false, true, "limit exceeded"},
    };
    for (const Case& c : cases) {
        EventLimitTracker tracker({LimitMetric::Leq, Weighting::A, 15 * 60, 100});
        for (int s = 0; s < int(c.seconds); ++s)
            tracker.addSecond(meanSquare(c.level), c.level + 3);
        const LimitStatus status = tracker.status();
        EXPECT_NEAR(status.runningDb, c.level, 1e-9);
        EXPECT_NEAR(status.marginDb, 100 - c.level, 1e-9);
        EXPECT_EQ(status.reachedInWindow, c.reached) << c.level;
        EXPECT_EQ(status.exceeded, c.exceeded) << c.level;
        EXPECT_EQ(status.forecast, c.forecast);
    }
    // A new window starts when the last one is over.
    EventLimitTracker tracker({LimitMetric::Leq, Weighting::A, 10, 100});
    for (int s = 0; s < 11; ++s) tracker.addSecond(meanSquare(s < 10 ? 110 : 80), 0);
    EXPECT_NEAR(tracker.status().runningDb, 80, 1e-9);
    EXPECT_EQ(tracker.status().windowElapsed, 1);
}

TEST(EventLimit, PeakLimitHasMarginButNoForecast) {
    EventLimitTracker tracker({LimitMetric::Peak, Weighting::C, 0, 135});
    tracker.addSecond(1, 120);
    tracker.addSecond(1, 131);
    EXPECT_NEAR(tracker.status().marginDb, 4, 1e-12);
    EXPECT_EQ(tracker.status().forecast, "");
    tracker.addSecond(1, 136);
    EXPECT_TRUE(tracker.status().exceeded);
    EXPECT_EQ(tracker.status().forecast, "limit exceeded");
}

}  // namespace
}  // namespace stagehand::meter
