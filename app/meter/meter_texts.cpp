// The words and numbers of the meter screen; see meter_texts.h.
#include "app/meter/meter_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/text/number_format.h"

namespace stagehand {
namespace {

std::string letter(meter::Weighting w) {
    return std::string(1, meter::weightingLetter(w));
}

bool underRange(double db, double lowerLimit) {
    return !(db >= lowerLimit);
}

// A time to the limit, rounded down: whole minutes, or seconds under two minutes.
std::string timeToLimit(double minutes) {
    const double seconds = std::max(0.0, minutes * 60);
    if (seconds < 120) return formatFixed(float(std::floor(seconds)), 0) + " s";
    return formatFixed(float(std::floor(minutes)), 0) + " min";
}

std::string clock(double seconds) {
    const long s = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// "+1.5" / "-0.3" in the user's number format.
std::string signedText(double value, int decimals) {
    const std::string digits = formatFixed(float(value), decimals);
    return digits.front() == '-' ? digits : "+" + digits;
}

}  // namespace

std::string levelText(double db, double lowerLimit) {
    if (!std::isfinite(db) || underRange(db, lowerLimit)) return "--.-";
    return formatFixed(float(db), 1);
}

std::string inputFaultText(std::size_t nonFiniteSamples) {
    if (nonFiniteSamples == 0) return "";
    return "Input fault: " + std::to_string(nonFiniteSamples) +
           (nonFiniteSamples == 1 ? " sample was" : " samples were") +
           " not finite; each was measured as 0.";
}

std::string linearRangeText(double levelDb, double rangeTopDb, bool calibrated) {
    if (!calibrated || !(levelDb > rangeTopDb)) return "";
    return "above the microphone's rated range: readings may be low";
}

std::string joinFaults(const std::string& first, const std::string& second) {
    if (first.empty() || second.empty()) return first + second;
    return first + "; " + second;
}

std::string readingName(meter::Weighting weighting, ReadingKind kind, TimeWeighting time) {
    const std::string l = std::string("L") + letter(weighting);
    if (kind == ReadingKind::Integrated) return l + "eq";
    return l + (time == TimeWeighting::Fast ? "F" : "S");
}

std::string maxName(meter::Weighting weighting, TimeWeighting time) {
    return readingName(weighting, ReadingKind::TimeWeighted, time) + "max";
}

std::string limitName(const meter::EventLimit& limit) {
    const std::string level = formatFixed(float(limit.limitDb), 0) + " dB";
    const std::string l = std::string("L") + letter(limit.weighting);
    if (limit.metric == meter::LimitMetric::Peak) return l + "peak \u2264 " + level;
    return l + "eq," + formatFixed(float(limit.windowSeconds / 60), 0) + " min \u2264 " + level;
}

std::string limitButtonText(const meter::EventLimit& limit) {
    const std::string level = formatFixed(float(limit.limitDb), 0) + " dB";
    if (limit.metric == meter::LimitMetric::Peak) return level + " peak";
    return level + " / " + formatFixed(float(limit.windowSeconds / 60), 0) + " min";
}

std::string windowText(double elapsedSeconds, double lengthSeconds) {
    return clock(elapsedSeconds) + " of " + clock(lengthSeconds);
}

std::string limitValueText(const meter::EventLimit& limit, const meter::LimitStatus& status,
                           double lowerLimit, bool calibrated) {
    const std::string l = std::string("L") + letter(limit.weighting);
    const std::string name = limit.metric == meter::LimitMetric::Peak ? l + "peak" : l + "eq";
    std::string text = name + " so far " + levelText(status.runningDb, lowerLimit) + " dB";
    if (calibrated && !underRange(status.runningDb, lowerLimit) && std::isfinite(status.marginDb))
        text += ", margin " + formatFixed(float(status.marginDb), 1) + " dB";
    return text;
}

std::string forecastText(const meter::LimitStatus& status, double lowerLimit) {
    if (status.exceeded) return "limit exceeded";
    if (status.reachedInWindow)
        return "at the current level the limit is reached in " + timeToLimit(status.minutesToLimit);
    if (status.windowLength > 0 && status.windowElapsed > 0 &&
        status.windowElapsed < status.windowLength)
        return "you may run at " + levelText(status.allowedLevelDb, lowerLimit) +
               " dB for the rest of the window";
    return "";
}

std::array<std::string, kSelfTestColumns> selfTestColumns(
    const std::vector<meter::SelfTestRow>& rows) {
    std::array<std::string, kSelfTestColumns> c = {"test",      "item",   "measured", "expected",
                                                   "deviation", "limits", "result"};
    for (const meter::SelfTestRow& r : rows) {
        const std::string lower = std::isfinite(r.lower) ? signedText(r.lower, 1) : "none";
        const std::string cells[kSelfTestColumns] = {r.test,
                                                     r.item,
                                                     formatFixed(float(r.measured), 3),
                                                     formatFixed(float(r.expected), 3),
                                                     signedText(r.measured - r.expected, 3),
                                                     lower + "/" + signedText(r.upper, 1),
                                                     r.pass ? "pass" : "FAIL"};
        for (std::size_t i = 0; i < kSelfTestColumns; ++i) c[i] += "\n" + cells[i];
    }
    return c;
}

std::string selfTestSummary(const std::vector<meter::SelfTestRow>& rows) {
    std::size_t failed = 0;
    for (const meter::SelfTestRow& r : rows) failed += r.pass ? 0 : 1;
    return std::to_string(rows.size()) + " checks, " + std::to_string(failed) +
           " failed: " + (meter::allPass(rows) ? "pass" : "FAIL");
}

}  // namespace stagehand
