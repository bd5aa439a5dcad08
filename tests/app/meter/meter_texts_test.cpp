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
    EXPECT_EQ(levelText(94.04), "94,0");
    EXPECT_EQ(levelText(-9.03), "-9,0");
    // No signal: the core's minus infinity, a real one, or not a number.
    EXPECT_EQ(levelText(-1e300), "--.-");
    EXPECT_EQ(levelText(-std::numeric_limits<double>::infinity()), "--.-");
    EXPECT_EQ(levelText(std::nan("")), "--.-");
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
    EXPECT_EQ(limitValueText(kLimitPresets[0], running), "LAeq so far 94,0 dB, margin 5,0 dB");
    EXPECT_EQ(forecastText(running), "you may run at 99,2 dB for the rest of the window");

    LimitStatus reaching = running;
    reaching.reachedInWindow = true;
    reaching.minutesToLimit = 22.3;
    EXPECT_EQ(forecastText(reaching), "at the current level the limit is reached in 23 min");
    LimitStatus over = reaching;
    over.exceeded = true;
    EXPECT_EQ(forecastText(over), "limit exceeded");

    // Before the first second there is no value, margin or forecast.
    LimitStatus empty;
    empty.runningDb = -1e300;
    empty.windowLength = 1800;
    EXPECT_EQ(limitValueText(kLimitPresets[0], empty), "LAeq so far --.- dB");
    EXPECT_EQ(forecastText(empty), "");
    EXPECT_EQ(limitValueText(kLimitPresets[2], empty), "LCpeak so far --.- dB");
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
