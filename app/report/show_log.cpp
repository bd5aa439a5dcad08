#include "app/report/show_log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace stagehand::report {
namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = line.find(',', from);
        fields.push_back(line.substr(from, comma == std::string_view::npos ? comma : comma - from));
        if (comma == std::string_view::npos) return fields;
        from = comma + 1;
    }
}

// An empty field is NaN; anything else must be a whole finite number.
bool parseLevel(std::string_view text, double* value) {
    if (text.empty()) {
        *value = kNoValue;
        return true;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(*value);
}

bool parseCount(std::string_view text, int* value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "HH:MM:SS" (elapsed) or "YYYY-MM-DDTHH:MM:SSZ" (UTC), in seconds; clock says which it was.
bool parseTime(std::string_view text, double* seconds, bool* clock) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    auto field = [&](std::size_t at, std::size_t length, int* value) {
        return at + length <= text.size() && parseCount(text.substr(at, length), value);
    };
    if (text.size() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
        text[13] == ':' && text[16] == ':' && text[19] == 'Z' && field(0, 4, &year) &&
        field(5, 2, &month) && field(8, 2, &day) && field(11, 2, &hour) && field(14, 2, &minute) &&
        field(17, 2, &second)) {
        if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
            second > 60)
            return false;
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        parts.tm_min = minute;
        parts.tm_sec = second;
        *seconds = double(timegm(&parts));
        *clock = true;
        return true;
    }
    const std::size_t firstColon = text.find(':');
    const std::size_t secondColon =
        firstColon == std::string_view::npos ? firstColon : text.find(':', firstColon + 1);
    if (secondColon == std::string_view::npos || text.size() - secondColon != 3) return false;
    if (!parseCount(text.substr(0, firstColon), &hour) ||
        !parseCount(text.substr(firstColon + 1, secondColon - firstColon - 1), &minute) ||
        !parseCount(text.substr(secondColon + 1), &second) || hour < 0 || minute < 0 ||
        minute > 59 || second < 0 || second > 59 || secondColon - firstColon != 3)
        return false;
    *seconds = hour * 3600.0 + minute * 60.0 + second;
    *clock = false;
    return true;
}

}  // namespace

std::optional<ShowLog> parseShowLog(std::string_view csv, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<ShowLog> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    std::vector<std::string_view> lines;
    for (std::size_t from = 0; from < csv.size();) {
        std::size_t end = csv.find('\n', from);
        if (end == std::string_view::npos) end = csv.size();
        std::string_view line = csv.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        from = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.empty()) return fail("the file is empty (no header line)");

    const std::vector<std::string_view> header = splitFields(lines[0]);
    auto column = [&](std::string_view name) -> int {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == name) return int(i);
        return -1;
    };
    const int time = column("time"), laeq = column("LAeq_1s"), lafmax = column("LAFmax"),
              lcpeak = column("LCpeak"), dose = column("dose_percent"),
              overload = column("overload");
    for (auto [index, name] : {std::pair{time, "time"},
                               {laeq, "LAeq_1s"},
                               {lafmax, "LAFmax"},
                               {lcpeak, "LCpeak"},
                               {dose, "dose_percent"},
                               {overload, "overload"}})
        if (index < 0)
            return fail(std::string("line 1: the header has no '") + name +
                        "' column (not a measurement log)");

    ShowLog log;
    double firstEnd = 0, lastEnd = 0;
    bool clock = false;
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string where = "line " + std::to_string(n + 1) + ": ";
        const std::vector<std::string_view> fields = splitFields(lines[n]);
        if (fields.size() != header.size())
            return fail(where + std::to_string(fields.size()) + " fields where the header has " +
                        std::to_string(header.size()));
        double end = 0;
        bool rowClock = false;
        if (!parseTime(fields[std::size_t(time)], &end, &rowClock))
            return fail(where + "the time '" + std::string(fields[std::size_t(time)]) +
                        "' is neither HH:MM:SS nor YYYY-MM-DDTHH:MM:SSZ");
        if (n == 1) {
            clock = rowClock;
            firstEnd = end;
        } else if (rowClock != clock) {
            return fail(where + "the time changes from one form to the other");
        } else if (end <= lastEnd) {
            return fail(where + "the time does not move forwards");
        } else if (end - lastEnd > 1) {
            ++log.gaps;
            log.missingSeconds += end - lastEnd - 1;
        }
        lastEnd = end;
        LoggedSecond s;
        s.endSeconds = end - firstEnd + 1;
        int flag = 0;
        if (!parseLevel(fields[std::size_t(laeq)], &s.laeq) ||
            !parseLevel(fields[std::size_t(lafmax)], &s.lafmax) ||
            !parseLevel(fields[std::size_t(lcpeak)], &s.lcpeak) ||
            !parseLevel(fields[std::size_t(dose)], &s.dosePercent))
            return fail(where + "a level is not a number");
        if (!parseCount(fields[std::size_t(overload)], &flag) || (flag != 0 && flag != 1))
            return fail(where + "the overload field is not 0 or 1");
        s.overload = flag == 1;
        log.seconds.push_back(s);
    }
    if (log.seconds.empty()) return fail("the log holds no seconds (only its header)");
    if (clock) log.startUtc = std::time_t(firstEnd - 1);
    return log;
}

std::string clockLabel(const ShowLog& log, double seconds) {
    long total = std::lround(seconds);
    if (log.startUtc) total = long((*log.startUtc + total) % 86400);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                  total % 60);
    return text;
}

}  // namespace stagehand::report
