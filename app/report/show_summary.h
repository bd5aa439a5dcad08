// What the end-of-show report says about a measurement log: the whole show's levels, LAeq per
// window (15 minutes, an hour), every exceedance of the limits, the dose for a criterion and the
// seconds with an overload. Leq of any span is the energy mean of its logged seconds; a second
// under range counts as no energy for its duration, and missing seconds count for nothing.
// Any single thread.
#pragma once

#include <string>
#include <vector>

#include "app/meter/noise_dose.h"
#include "app/report/show_log.h"

namespace stagehand::report {

struct ReportLimits {
    double leqLimit = 100;  // LAeq over each limit window, dB
    double leqWindowSeconds = 900;
    double peakLimit = 135;  // LCpeak, dB
};

// One window of the log (windows start with the log and follow each other).
struct LevelWindow {
    double startSeconds = 0;
    double endSeconds = 0;
    double leq = 0;  // -inf when every logged second in it was under range
    int loggedSeconds = 0;
};

enum class ExceededLimit { leq, peak };

// A run of windows above the Leq limit (level: their Leq) or of seconds above the peak limit
// (level: the highest peak).
struct Exceedance {
    ExceededLimit limit = ExceededLimit::leq;
    double startSeconds = 0;
    double endSeconds = 0;
    double level = 0;
};

struct ShowSummary {
    double durationSeconds = 0;  // from the log's start to its last second
    int loggedSeconds = 0;
    double leq = 0;        // LAeq over the whole show; -inf when all under range
    double lafmax = 0;     // highest LAFmax; -inf when none
    double lcpeakMax = 0;  // highest LCpeak; -inf when none
    meter::DoseCriterion criterion;
    double dosePercent = 0;        // for criterion, from the LAeq,1s of each second
    double loggedDosePercent = 0;  // the log's own last dose (the meter's criterion); NaN: none
    int overloadSeconds = 0;
    std::vector<LevelWindow> quarterHours;
    std::vector<LevelWindow> hours;
    std::vector<Exceedance> exceedances;  // in time order, Leq ones before peak ones at a tie
};

// The energy mean of levels in dB, NaN ones counting as no energy; -inf for none.
double energyMean(const std::vector<double>& levels);

std::vector<LevelWindow> levelWindows(const ShowLog& log, double windowSeconds);

ShowSummary summarise(const ShowLog& log, const ReportLimits& limits,
                      meter::DoseCriterion criterion);

// The summary as lines of text: duration, levels, dose, overloads and every exceedance (the
// report command prints them; the meter screen shows them).
std::string summaryText(const ShowLog& log, const ShowSummary& summary);

}  // namespace stagehand::report
