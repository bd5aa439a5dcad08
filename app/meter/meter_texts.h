// The words and numbers of the meter screen: the names of the readings ("LAF", "LCeq",
// "LAFmax"), levels with one decimal in the user's number format, the event limit, its window
// and its forecast. Main thread (the number format's locale set-up).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/meter/event_limit.h"
#include "app/meter/frequency_weighting.h"
#include "app/meter/meter_selftest.h"

namespace stagehand {

enum class TimeWeighting { Fast, Slow };
// What the large reading shows: the time-weighted level now, or the Leq since the reset.
enum class ReadingKind { TimeWeighted, Integrated };

// The event limits offered on the screen, the first chosen at start.
inline constexpr std::array<meter::EventLimit, 3> kLimitPresets = {{
    {meter::LimitMetric::Leq, meter::Weighting::A, 30 * 60, 99},
    {meter::LimitMetric::Leq, meter::Weighting::A, 15 * 60, 100},
    {meter::LimitMetric::Peak, meter::Weighting::C, 0, 135},
}};

// One decimal in the user's number format; "--.-" under the meter's lower limit (the rule of
// SoundLevelMeter::underRange: digital silence included) or for anything not finite.
std::string levelText(double db, double lowerLimit);
// The fault line for samples that were not finite since the reset; "" for none.
std::string inputFaultText(std::size_t nonFiniteSamples);
// The warning for a calibrated level above the top of the microphone's linear range (both dB
// SPL); "" within it, and always when uncalibrated (the level is then not in dB SPL).
std::string linearRangeText(double levelDb, double rangeTopDb, bool calibrated);
// The fault line: the texts that are not empty, one after the other ("a; b").
std::string joinFaults(const std::string& first, const std::string& second);
// "LAF", "LCS", "LZeq".
std::string readingName(meter::Weighting weighting, ReadingKind kind, TimeWeighting time);
// "LAFmax", "LCSmax".
std::string maxName(meter::Weighting weighting, TimeWeighting time);
// "LAeq,30 min ≤ 99 dB", "LCpeak ≤ 135 dB".
std::string limitName(const meter::EventLimit& limit);
// A preset's button: "99 dB / 30 min", "135 dB peak".
std::string limitButtonText(const meter::EventLimit& limit);
// "12:05 of 30:00".
std::string windowText(double elapsedSeconds, double lengthSeconds);
// The running value and the margin: "LAeq so far 94.0 dB, margin 5.0 dB". The limit is in
// dB SPL: uncalibrated levels have no margin to it.
std::string limitValueText(const meter::EventLimit& limit, const meter::LimitStatus& status,
                           double lowerLimit, bool calibrated);
// "at the current level the limit is reached in N min" (whole minutes so far, seconds under
// two minutes), "you may run at X dB for the rest of the window", "limit exceeded", or ""
// (nothing to say yet).
std::string forecastText(const meter::LimitStatus& status, double lowerLimit);

// The self-test table as columns of one line per row (a heading first), for labels side by
// side: test, item, measured, expected, deviation, limits, result.
inline constexpr std::size_t kSelfTestColumns = 7;
std::array<std::string, kSelfTestColumns> selfTestColumns(
    const std::vector<meter::SelfTestRow>& rows);
// "223 checks, 0 failed: pass".
std::string selfTestSummary(const std::vector<meter::SelfTestRow>& rows);

}  // namespace stagehand
