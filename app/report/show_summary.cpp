#include "app/report/show_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace stagehand::report {
namespace {

constexpr double kNone = -std::numeric_limits<double>::infinity();

double highest(const ShowLog& log, double LoggedSecond::*level) {
    double top = kNone;
    for (const LoggedSecond& s : log.seconds)
        if (std::isfinite(s.*level)) top = std::max(top, s.*level);
    return top;
}

}  // namespace

double energyMean(const std::vector<double>& levels) {
    if (levels.empty()) return kNone;
    double energy = 0;
    for (double level : levels)
        if (std::isfinite(level)) energy += std::pow(10.0, level / 10);
    return energy > 0 ? 10 * std::log10(energy / double(levels.size())) : kNone;
}

std::vector<LevelWindow> levelWindows(const ShowLog& log, double windowSeconds) {
    std::vector<LevelWindow> windows;
    std::vector<double> levels;
    auto close = [&] {
        if (levels.empty()) return;
        windows.back().leq = energyMean(levels);
        windows.back().loggedSeconds = int(levels.size());
        levels.clear();
    };
    for (const LoggedSecond& s : log.seconds) {
        const double start = std::floor((s.endSeconds - 1) / windowSeconds) * windowSeconds;
        if (windows.empty() || windows.back().startSeconds != start) {
            close();
            windows.push_back({start, start + windowSeconds, kNone, 0});
        }
        levels.push_back(s.laeq);
    }
    close();
    return windows;
}

ShowSummary summarise(const ShowLog& log, const ReportLimits& limits,
                      meter::DoseCriterion criterion) {
    ShowSummary r;
    r.durationSeconds = log.seconds.empty() ? 0 : log.seconds.back().endSeconds;
    r.loggedSeconds = int(log.seconds.size());
    std::vector<double> all;
    meter::NoiseDose dose(criterion);
    r.loggedDosePercent = std::numeric_limits<double>::quiet_NaN();
    for (const LoggedSecond& s : log.seconds) {
        all.push_back(s.laeq);
        if (std::isfinite(s.laeq)) dose.add(s.laeq, 1);
        if (std::isfinite(s.dosePercent)) r.loggedDosePercent = s.dosePercent;
        if (s.overload) ++r.overloadSeconds;
    }
    r.leq = energyMean(all);
    r.lafmax = highest(log, &LoggedSecond::lafmax);
    r.lcpeakMax = highest(log, &LoggedSecond::lcpeak);
    r.criterion = criterion;
    r.dosePercent = dose.dosePercent();
    r.quarterHours = levelWindows(log, 900);
    r.hours = levelWindows(log, 3600);

    // Leq limit: runs of consecutive limit windows above it, with the Leq of the whole run.
    const std::vector<LevelWindow> windows = levelWindows(log, limits.leqWindowSeconds);
    for (std::size_t i = 0; i < windows.size();) {
        if (!(windows[i].leq > limits.leqLimit)) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j + 1 < windows.size() && windows[j + 1].leq > limits.leqLimit &&
               windows[j + 1].startSeconds == windows[j].endSeconds)
            ++j;
        // The run's Leq: its windows' energies, each over its logged seconds.
        double energy = 0;
        int seconds = 0;
        for (std::size_t k = i; k <= j; ++k) {
            energy += std::pow(10.0, windows[k].leq / 10) * windows[k].loggedSeconds;
            seconds += windows[k].loggedSeconds;
        }
        r.exceedances.push_back({ExceededLimit::leq, windows[i].startSeconds,
                                 std::min(windows[j].endSeconds, r.durationSeconds),
                                 10 * std::log10(energy / seconds)});
        i = j + 1;
    }
    // Peak limit: runs of consecutive seconds above it, with their highest peak.
    for (std::size_t i = 0; i < log.seconds.size();) {
        if (!(log.seconds[i].lcpeak > limits.peakLimit)) {
            ++i;
            continue;
        }
        Exceedance e{ExceededLimit::peak, log.seconds[i].endSeconds - 1, 0, log.seconds[i].lcpeak};
        std::size_t j = i;
        while (j + 1 < log.seconds.size() && log.seconds[j + 1].lcpeak > limits.peakLimit &&
               log.seconds[j + 1].endSeconds == log.seconds[j].endSeconds + 1)
            e.level = std::max(e.level, log.seconds[++j].lcpeak);
        e.endSeconds = log.seconds[j].endSeconds;
        r.exceedances.push_back(e);
        i = j + 1;
    }
    std::stable_sort(
        r.exceedances.begin(), r.exceedances.end(),
        [](const Exceedance& a, const Exceedance& b) { return a.startSeconds < b.startSeconds; });
    return r;
}

namespace {

std::string decibels(double value) {
    if (!std::isfinite(value)) return "--.-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", value);
    return text;
}

}  // namespace

std::string summaryText(const ShowLog& log, const ShowSummary& s) {
    char line[256];
    std::snprintf(line, sizeof line, "duration %s, %d seconds logged",
                  clockLabel({}, s.durationSeconds).c_str(), s.loggedSeconds);
    std::string out = line;
    if (log.gaps > 0) {
        std::snprintf(line, sizeof line, ", %d gap%s (%.0f s missing)", log.gaps,
                      log.gaps == 1 ? "" : "s", log.missingSeconds);
        out += line;
    }
    out += "\nLAeq " + decibels(s.leq) + "  LAFmax " + decibels(s.lafmax) + "  LCpeak max " +
           decibels(s.lcpeakMax) + "\n";
    std::snprintf(line, sizeof line, "dose %.0f/%.0f %.1f %%\noverload %d s\n",
                  s.criterion.criterionLevel, s.criterion.exchangeRate, s.dosePercent,
                  s.overloadSeconds);
    out += line;
    out += "exceedances " + std::to_string(s.exceedances.size()) + "\n";
    for (const Exceedance& e : s.exceedances)
        out += std::string("  ") + (e.limit == ExceededLimit::leq ? "LAeq,15min" : "LCpeak") + " " +
               clockLabel(log, e.startSeconds) + "-" + clockLabel(log, e.endSeconds) + " " +
               decibels(e.level) + "\n";
    return out;
}

}  // namespace stagehand::report
