// A measurement log read back: the per-second CSV that the meter screen and `stagehand measure
// --csv` write (time, LAeq_1s, LAFmax, LCpeak, ..., dose_percent, bands, overload), reduced to
// the columns the end-of-show report uses. Columns are found by their header names, so other
// columns may come and go. Any single thread.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace stagehand::report {

// One logged second. Levels are NaN where the log left the field empty (under range).
struct LoggedSecond {
    double endSeconds = 0;  // from the start of the log to the end of this second
    double laeq = 0;        // LAeq,1s
    double lafmax = 0;
    double lcpeak = 0;
    double dosePercent = 0;  // the meter's running dose, NaN when empty
    bool overload = false;
};

struct ShowLog {
    std::vector<LoggedSecond> seconds;
    // The UTC time of the log's start when its time column holds clock times; none when it holds
    // the elapsed time of a file's signal.
    std::optional<std::time_t> startUtc;
    int gaps = 0;               // places where seconds are missing
    double missingSeconds = 0;  // how many, in all
};

// None, with the reason (naming the line) in error, for a log without the needed columns, a row
// that does not parse, a time that does not move forwards, or no rows at all.
std::optional<ShowLog> parseShowLog(std::string_view csv, std::string* error);

// "HH:MM:SS" of a moment of the log: the UTC clock time when the log has one, else the elapsed
// time (hours go past 24).
std::string clockLabel(const ShowLog& log, double seconds);

}  // namespace stagehand::report
