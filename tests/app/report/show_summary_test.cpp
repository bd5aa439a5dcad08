// The end-of-show report's maths on small logs worked by hand: Leq by energy averaging (under
// range as no energy, missing seconds as nothing), windows, exceedances of the Leq and peak
// limits, the dose from its definition and the overload count; and logs that must be refused.
#include "app/report/show_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace stagehand::report {
namespace {

// The columns the meter writes that the report does not read stay in, to be skipped.
constexpr double kUnderRange = std::numeric_limits<double>::quiet_NaN();
constexpr double kNone = -std::numeric_limits<double>::infinity();

const std::string kHeader =
    "time,LAeq_1s,LAFmax,LCpeak,LZeq_1s,dose_percent,band_1000_Hz,overload\n";

// Seven logged seconds with one missing (00:00:07) and one under range (00:00:03).
const std::string kShow = kHeader +
                          "00:00:01,90.00,91.00,120.00,92.00,0.0010,80.00,0\n"
                          "00:00:02,80.00,85.00,110.00,82.00,0.0011,70.00,0\n"
                          "00:00:03,,,,,0.0011,,0\n"
                          "00:00:04,100.00,103.50,130.00,101.00,0.0400,90.00,1\n"
                          "00:00:05,100.00,102.00,140.00,101.00,0.0800,90.00,0\n"
                          "00:00:06,100.00,101.00,137.00,101.00,0.1200,90.00,0\n"
                          "00:00:08,70.00,72.00,136.00,71.00,0.1236,60.00,1\n";

ShowLog parsed(const std::string& csv) {
    std::string error;
    auto log = parseShowLog(csv, &error);
    EXPECT_TRUE(log) << error;
    return log ? *log : ShowLog{};
}

TEST(ShowSummary, EnergyMeanWeighsEnergyNotDecibels) {
    EXPECT_NEAR(energyMean({90, 80}), 10 * std::log10((1e9 + 1e8) / 2), 1e-9);   // 87.40
    EXPECT_NEAR(energyMean({90, kUnderRange}), 10 * std::log10(1e9 / 2), 1e-9);  // 86.99
    EXPECT_NEAR(energyMean({94, 94, 94}), 94, 1e-9);
    EXPECT_EQ(energyMean({}), kNone);
    EXPECT_EQ(energyMean({kUnderRange, kUnderRange}), kNone);
}

TEST(ShowSummary, WholeShowFiguresAndGaps) {
    const ShowLog log = parsed(kShow);
    ASSERT_EQ(log.seconds.size(), 7u);
    EXPECT_EQ(log.gaps, 1);
    EXPECT_EQ(log.missingSeconds, 1);
    EXPECT_FALSE(log.startUtc);
    const ShowSummary s = summarise(log, {}, meter::kDose85Exchange3);
    EXPECT_EQ(s.durationSeconds, 8);
    EXPECT_EQ(s.loggedSeconds, 7);
    // (1e9 + 1e8 + 0 + 3 × 1e10 + 1e7) / 7 seconds logged.
    EXPECT_NEAR(s.leq, 96.478, 0.001);
    EXPECT_EQ(s.lafmax, 103.5);
    EXPECT_EQ(s.lcpeakMax, 140);
    EXPECT_EQ(s.overloadSeconds, 2);
    EXPECT_NEAR(s.loggedDosePercent, 0.1236, 1e-12);
}

TEST(ShowSummary, DoseFollowsTheChosenCriterion) {
    const ShowLog log = parsed(kShow);
    // The allowed time at L is 8 h halved (L − criterion) / exchange times; a second uses
    // 1 s of it.
    struct Case {
        meter::DoseCriterion criterion;
        double threshold;
        double criterionLevel, exchange;
    };
    for (const Case& c :
         {Case{meter::kDose85Exchange3, -1e9, 85, 3}, Case{meter::kDose90Exchange5, 80, 90, 5}}) {
        double expected = 0;
        for (double level : {90.0, 80.0, 100.0, 100.0, 100.0, 70.0})
            if (level >= c.threshold)
                expected += 100 / (8 * 3600 / std::pow(2, (level - c.criterionLevel) / c.exchange));
        const ShowSummary s = summarise(log, {}, c.criterion);
        EXPECT_NEAR(s.dosePercent, expected, expected * 1e-9) << c.criterionLevel;
    }
}

TEST(ShowSummary, WindowsStartWithTheLogAndAverageTheirLoggedSeconds) {
    const ShowLog log = parsed(kShow);
    const auto windows = levelWindows(log, 3);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].startSeconds, 0);
    EXPECT_EQ(windows[0].endSeconds, 3);
    EXPECT_NEAR(windows[0].leq, 10 * std::log10((1e9 + 1e8) / 3), 1e-9);  // 85.64
    EXPECT_EQ(windows[0].loggedSeconds, 3);
    EXPECT_NEAR(windows[1].leq, 100, 1e-9);
    EXPECT_EQ(windows[2].startSeconds, 6);
    EXPECT_EQ(windows[2].loggedSeconds, 1);  // 00:00:07 is missing: it does not dilute 70 dB
    EXPECT_NEAR(windows[2].leq, 70, 1e-9);

    const ShowSummary s = summarise(log, {}, meter::kDose85Exchange3);
    ASSERT_EQ(s.quarterHours.size(), 1u);
    EXPECT_NEAR(s.quarterHours[0].leq, s.leq, 1e-9);
    ASSERT_EQ(s.hours.size(), 1u);
}

TEST(ShowSummary, ExceedancesOfBothLimitsInTimeOrder) {
    const ShowLog log = parsed(kShow);
    ReportLimits limits;
    limits.leqLimit = 95;
    limits.leqWindowSeconds = 3;
    limits.peakLimit = 135;
    const ShowSummary s = summarise(log, limits, meter::kDose85Exchange3);
    ASSERT_EQ(s.exceedances.size(), 3u);
    // The second window (100 dB); then 140 and 137 dB in consecutive seconds, one run; then
    // 136 dB after the missing second, a run of its own.
    EXPECT_EQ(s.exceedances[0].limit, ExceededLimit::leq);
    EXPECT_EQ(s.exceedances[0].startSeconds, 3);
    EXPECT_EQ(s.exceedances[0].endSeconds, 6);
    EXPECT_NEAR(s.exceedances[0].level, 100, 1e-9);
    EXPECT_EQ(s.exceedances[1].limit, ExceededLimit::peak);
    EXPECT_EQ(s.exceedances[1].startSeconds, 4);
    EXPECT_EQ(s.exceedances[1].endSeconds, 6);
    EXPECT_EQ(s.exceedances[1].level, 140);
    EXPECT_EQ(s.exceedances[2].startSeconds, 7);
    EXPECT_EQ(s.exceedances[2].endSeconds, 8);
    EXPECT_EQ(s.exceedances[2].level, 136);

    // Adjacent windows above the limit are one exceedance with the Leq of all of them.
    limits.leqLimit = 60;
    limits.peakLimit = 200;
    const ShowSummary merged = summarise(log, limits, meter::kDose85Exchange3);
    ASSERT_EQ(merged.exceedances.size(), 1u);
    EXPECT_EQ(merged.exceedances[0].startSeconds, 0);
    EXPECT_EQ(merged.exceedances[0].endSeconds, 8);
    EXPECT_NEAR(merged.exceedances[0].level, s.leq, 1e-9);
}

TEST(ShowSummary, ClockTimesGiveUtcLabels) {
    const ShowLog log = parsed(kHeader +
                               "2027-01-04T21:59:59Z,94.00,94.00,100.00,94.00,0.0,,0\n"
                               "2027-01-04T22:00:00Z,94.00,94.00,100.00,94.00,0.0,,0\n"
                               "2027-01-04T22:00:03Z,94.00,94.00,100.00,94.00,0.0,,0\n");
    ASSERT_TRUE(log.startUtc);
    EXPECT_EQ(clockLabel(log, 0), "21:59:58");
    EXPECT_EQ(clockLabel(log, 6), "22:00:04");
    EXPECT_EQ(log.gaps, 1);
    EXPECT_EQ(log.missingSeconds, 2);
    EXPECT_EQ(log.seconds.back().endSeconds, 5);
    EXPECT_EQ(clockLabel({}, 3725), "01:02:05");
}

TEST(ShowSummary, RefusesWhatIsNotAMeasurementLog) {
    const std::string row = "00:00:01,90.00,91.00,120.00,92.00,0.0010,80.00,0\n";
    struct Case {
        std::string csv;
        std::string reason;
    };
    const Case cases[] = {
        {"", "empty"},
        {"\n\n", "empty"},
        {kHeader, "no seconds"},
        {"time,LAeq_1s,LAFmax,LZeq_1s,dose_percent,overload\n00:00:01,1,2,3,4,0\n", "'LCpeak'"},
        {kHeader + "00:00:01,90.00,91.00\n", "line 2: 3 fields"},
        {kHeader + row + "00:00:02,ninety,91.00,120.00,92.00,0.0010,80.00,0\n",
         "line 3: a level is not a number"},
        {kHeader + "00:00:01,nan,91.00,120.00,92.00,0.0010,80.00,0\n", "line 2: a level"},
        {kHeader + "00:00:01,90.00,91.00,120.00,92.00,0.0010,80.00,2\n", "line 2: the overload"},
        {kHeader + "0:1,90.00,91.00,120.00,92.00,0.0010,80.00,0\n", "line 2: the time '0:1'"},
        {kHeader + "00:61:00,90.00,91.00,120.00,92.00,0.0010,80.00,0\n", "line 2: the time"},
        {kHeader + row + row, "line 3: the time does not move forwards"},
        {kHeader + row + "2027-01-04T22:00:00Z,90.00,91.00,120.00,92.00,0.0010,80.00,0\n",
         "line 3: the time changes"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseShowLog(c.csv, &error)) << c.csv;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace stagehand::report
