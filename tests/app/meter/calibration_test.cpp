// Calibration against a reference tone, the microphone correction file (its accepted shapes and
// the line named for each malformed one), and event limits with their forecasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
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
    EXPECT_FALSE(run.refusal());
    EXPECT_EQ(run.refusalReason(), "");
    run.process(tone);
    run.process(tone);  // beyond 5 s: ignored
    ASSERT_TRUE(run.offset()) << run.refusalReason();
    // The tone's mean square from its amplitude; the band passes 1 kHz within a few hundredths.
    EXPECT_NEAR(*run.offset(), 94 - 20 * std::log10(0.1 / std::sqrt(2.0)), 0.03);
    EXPECT_FALSE(run.refusal());
}

// A 94 dB reference at amplitude 0.5, with what a real calibration meets: DC from the interface,
// rumble, the wrong tone, clipping, a wavering or interrupted tone, silence.
TEST(CalibrationRun, MeasuresTheToneInItsBandAndRefusesWhatIsNotACalibratorTone) {
    auto tone = [](double t, double f = 1000, double a = 0.5) {
        return a * std::sin(2 * M_PI * f * t);
    };
    struct Case {
        const char* name;
        std::function<double(double)> signal;
        std::optional<CalibrationRefusal> refusal;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"clean tone", [&](double t) { return tone(t); }, std::nullopt, ""},
        {"0.1 FS DC offset", [&](double t) { return tone(t) + 0.1; }, std::nullopt, ""},
        {"8 Hz rumble at a quarter of the tone",
         [&](double t) { return tone(t) + tone(t, 8, 0.125); }, std::nullopt, ""},
        {"8 Hz rumble at half the tone", [&](double t) { return tone(t) + tone(t, 8, 0.25); },
         CalibrationRefusal::NoTone, "only 80 % of the sound is in the 1 kHz band"},
        {"500 Hz instead of 1 kHz", [&](double t) { return tone(t, 500); },
         CalibrationRefusal::NoTone, "No 1 kHz calibrator tone"},
        {"clipped", [&](double t) { return std::clamp(tone(t, 1000, 1.2), -1.0, 1.0); },
         CalibrationRefusal::Clipped, "clipped"},
        {"level wavering by 0.5 dB",
         [&](double t) { return tone(t) * (1 + 0.03 * std::sin(2 * M_PI * 0.5 * t)); },
         CalibrationRefusal::Unsteady, "not steady"},
        {"tone stops after 3 s", [&](double t) { return t < 3 ? tone(t) : 0.0; },
         CalibrationRefusal::Unsteady, "stopped"},
        {"silence", [](double) { return 0.0; }, CalibrationRefusal::NoSignal, "no signal"},
    };
    const double expectedOffset = 94 - 20 * std::log10(0.5 / std::sqrt(2.0));
    for (int rate : {48000, 44100}) {
        for (const Case& c : cases) {
            std::vector<float> x(std::size_t(rate) * 5);
            for (std::size_t i = 0; i < x.size(); ++i) x[i] = float(c.signal(double(i) / rate));
            CalibrationRun run(94, rate);
            for (std::size_t i = 0; i < x.size(); i += 1000)  // in screen-sized pieces
                run.process(std::span(x).subspan(i, std::min<std::size_t>(1000, x.size() - i)));
            ASSERT_TRUE(run.done());
            EXPECT_EQ(run.refusal(), c.refusal)
                << c.name << " at " << rate << ": " << run.refusalReason();
            if (c.refusal) {
                EXPECT_FALSE(run.offset()) << c.name;
                EXPECT_NE(run.refusalReason().find(c.reasonHas), std::string::npos)
                    << c.name << ": " << run.refusalReason();
            } else {
                ASSERT_TRUE(run.offset()) << c.name;
                EXPECT_NEAR(*run.offset(), expectedOffset, 0.03) << c.name << " at " << rate;
                EXPECT_EQ(run.refusalReason(), "");
            }
        }
    }
}

TEST(CalibrationRun, SamplesThatAreNotFiniteAreCountedAndMeasuredAsSilence) {
    // A not-a-number, and both infinities, among the tone: the band filter and the energy sum
    // would hold them for the rest of the run, and the offset would come out not a number.
    const int rate = 48000;
    std::vector<float> x(std::size_t(rate) * 5);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = float(0.5 * std::sin(2 * M_PI * 1000 * double(i) / rate));
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    for (std::size_t k = 0; k < 9; ++k) x[std::size_t(rate) / 2 * (k + 1) + 7] = bad[k % 3];
    CalibrationRun run(94, rate);
    run.process(x);
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.nonFiniteSamples(), 9u);
    ASSERT_TRUE(run.offset()) << run.refusalReason();
    EXPECT_NEAR(*run.offset(), 94 - 20 * std::log10(0.5 / std::sqrt(2.0)), 0.03);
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
