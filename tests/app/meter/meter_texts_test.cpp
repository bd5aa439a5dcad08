// The meter screen's texts: the names of the readings, levels in the user's number
// format, the limit, its window and forecast, and the self-test columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/meter/meter_texts.h"
#include "engine/render/text/number_format.h"

namespace stagehand {
namespace {

using meter::LimitMetric;
using meter::LimitStatus;
using meter::Weighting;

class MeterTexts : public ::testing::Test {
  protected:
    MeterTexts() { setDecimalSeparator(','); }
    ~MeterTexts() override { setDecimalSeparator('\0'); }
};

TEST_F(MeterTexts, NamesAndLevelsInTheUsersNumberFormat) {
    EXPECT_EQ(readingName(Weighting::A, ReadingKind::TimeWeighted, TimeWeighting::Fast), "LAF");
    EXPECT_EQ(readingName(Weighting::C, ReadingKind::TimeWeighted, TimeWeighting::Slow), "LCS");
    EXPECT_EQ(readingName(Weighting::Z, ReadingKind::Integrated, TimeWeighting::Slow), "LZeq");
    EXPECT_EQ(maxName(Weighting::A, TimeWeighting::Slow), "LASmax");
}

// Every level alike reads "--.-" below the meter's lower limit, digital silence included, and
// one decimal from the limit up.
TEST_F(MeterTexts, LevelsUnderRangeShowNoFigure) {
    constexpr double lower = -86;
    const struct {
        double db;
        const char* shown;
    } cases[] = {
        {94.04, "94,0"},
        {-9.03, "-9,0"},
        {-86, "-86,0"},
        {-86.05, "--.-"},
        {-113.6, "--.-"},
        {-1e300, "--.-"},  // the core's minus infinity
        {-std::numeric_limits<double>::infinity(), "--.-"},
        {std::numeric_limits<double>::infinity(), "--.-"},
        {std::nan(""), "--.-"},
    };
    for (const auto& c : cases) EXPECT_EQ(levelText(c.db, lower), c.shown) << c.db;
    // Calibrated, the limit moves with the offset: 12 dB SPL is under a limit of 17 dB.
    EXPECT_EQ(levelText(12, 17), "--.-");
    EXPECT_EQ(levelText(40, 17), "40,0");
}

TEST_F(MeterTexts, TheLimitItsWindowAndItsForecast) {
    EXPECT_EQ(limitName(kLimitPresets[0]), "LAeq,30 min \u2264 99 dB");
    EXPECT_EQ(limitName(kLimitPresets[2]), "LCpeak \u2264 135 dB");
    EXPECT_EQ(limitButtonText(kLimitPresets[1]), "100 dB / 15 min");
    EXPECT_EQ(limitButtonText(kLimitPresets[2]), "135 dB peak");
    EXPECT_EQ(windowText(725.4, 1800), "12:05 of 30:00");

    LimitStatus running;
    running.runningDb = 94.04;
    running.marginDb = 4.96;
    running.windowElapsed = 60;
    running.windowLength = 1800;
    running.allowedLevelDb = 99.17;
    constexpr double lower = 17;
    EXPECT_EQ(limitValueText(kLimitPresets[0], running, lower, true),
              "LAeq so far 94,0 dB, margin 5,0 dB");
    // Uncalibrated, a level re full scale has no margin to a limit in dB SPL.
    running.runningDb = -9.03;
    running.marginDb = 108.03;
    EXPECT_EQ(limitValueText(kLimitPresets[0], running, -86, false), "LAeq so far -9,0 dB");
    EXPECT_EQ(forecastText(running, lower), "you may run at 99,2 dB for the rest of the window");

    // The time to the limit is rounded down, in seconds under two minutes.
    const struct {
        double minutes;
        const char* shown;
    } times[] = {{22.3, "22 min"}, {22.9, "22 min"},    {2.0, "2 min"},
                 {1.99, "119 s"},  {31.4 / 60, "31 s"}, {0.001, "0 s"}};
    LimitStatus reaching = running;
    reaching.reachedInWindow = true;
    for (const auto& t : times) {
        reaching.minutesToLimit = t.minutes;
        EXPECT_EQ(forecastText(reaching, lower),
                  std::string("at the current level the limit is reached in ") + t.shown)
            << t.minutes;
    }
    LimitStatus over = reaching;
    over.exceeded = true;
    EXPECT_EQ(forecastText(over, lower), "limit exceeded");

    // Before the first second there is no value, margin or forecast.
    LimitStatus empty;
    empty.runningDb = -1e300;
    empty.windowLength = 1800;
    EXPECT_EQ(limitValueText(kLimitPresets[0], empty, lower, true), "LAeq so far --.- dB");
    EXPECT_EQ(forecastText(empty, lower), "");
    EXPECT_EQ(limitValueText(kLimitPresets[2], empty, lower, true), "LCpeak so far --.- dB");
}

TEST_F(MeterTexts, TheFaultLineCountsSamplesThatWereNotFinite) {
    EXPECT_EQ(inputFaultText(0), "");
    EXPECT_EQ(inputFaultText(1), "Input fault: 1 sample was not finite; each was measured as 0.");
    EXPECT_EQ(inputFaultText(3), "Input fault: 3 samples were not finite; each was measured as 0.");
}

TEST_F(MeterTexts, TheFaultLineWarnsAboveTheMicrophonesLinearRange) {
    struct Case {
        double level, top;
        bool calibrated, warned;
    };
    const Case cases[] = {{101.9, 102, true, false},
                          {102, 102, true, false},
                          {102.1, 102, true, true},
                          {125, 120, true, true},
                          {125, 102, false, false},  // not dB SPL
                          {double(-INFINITY), 102, true, false},
                          {double(NAN), 102, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(linearRangeText(c.level, c.top, c.calibrated).empty(), !c.warned)
            << c.level << " against " << c.top << (c.calibrated ? "" : " uncalibrated");
    EXPECT_EQ(linearRangeText(110, 102, true),
              "above the microphone's rated range: readings may be low");
    EXPECT_EQ(joinFaults("", ""), "");
    EXPECT_EQ(joinFaults("a", ""), "a");
    EXPECT_EQ(joinFaults("", "b"), "b");
    EXPECT_EQ(joinFaults("a", "b"), "a; b");
}

TEST_F(MeterTexts, SelfTestColumnsHaveALinePerRow) {
    std::vector<meter::SelfTestRow> rows = {
        {"A weighting", "1000 Hz", 0.0004, 0, -1.1, 1.1, true},
        {"A weighting", "10 Hz", -70.437, -70.43, -std::numeric_limits<double>::infinity(), 3.5,
         true},
        {"C peak", "one cycle 8 kHz", 5.9, 3.4, -2.4, 2.4, false},
    };
    const auto c = selfTestColumns(rows);
    for (const std::string& column : c)
        EXPECT_EQ(std::count(column.begin(), column.end(), '\n'), 3);
    EXPECT_EQ(c[0], "test\nA weighting\nA weighting\nC peak");
    EXPECT_EQ(c[2], "measured\n0,000\n-70,437\n5,900");
    EXPECT_EQ(c[4], "deviation\n+0,000\n-0,007\n+2,500");
    EXPECT_EQ(c[5], "limits\n-1,1/+1,1\nnone/+3,5\n-2,4/+2,4");
    EXPECT_EQ(c[6], "result\npass\npass\nFAIL");
    EXPECT_EQ(selfTestSummary(rows), "3 checks, 1 failed: FAIL");
}

}  // namespace
}  // namespace stagehand
