// The words and numbers of the meter screen; see meter_texts.h.
#include "app/meter/meter_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render/text/number_format.h"

namespace stagehand {
namespace {

const char* letter(meter::Weighting w) {
    switch (w) {
        case meter::Weighting::A:
            return "A";
        case meter::Weighting::C:
            return "C";
        case meter::Weighting::Z:
            return "Z";
    }
    return "";
}

// Levels below this are no signal (the core's "minus infinity" is -1e300).
constexpr double kSilence = -900;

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

std::string levelText(double db) {
    if (!std::isfinite(db) || db < kSilence) return "--.-";
    return formatFixed(float(db), 1);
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

std::string limitValueText(const meter::EventLimit& limit, const meter::LimitStatus& status) {
    const std::string l = std::string("L") + letter(limit.weighting);
    const std::string name = limit.metric == meter::LimitMetric::Peak ? l + "peak" : l + "eq";
    std::string text = name + " so far " + levelText(status.runningDb) + " dB";
    if (status.runningDb > kSilence) text += ", margin " + levelText(status.marginDb) + " dB";
    return text;
}

std::string forecastText(const meter::LimitStatus& status) {
    if (status.exceeded) return "limit exceeded";
    if (status.reachedInWindow)
        return "at the current level the limit is reached in " +
               formatFixed(float(std::ceil(status.minutesToLimit - 1e-9)), 0) + " min";
    if (status.windowLength > 0 && status.windowElapsed > 0 &&
        status.windowElapsed < status.windowLength)
        return "you may run at " + levelText(status.allowedLevelDb) +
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
