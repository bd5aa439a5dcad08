#include "app/meter/measurement_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/meter/band_filter_design.h"
#include "engine/core/atomic_file.h"
#include "engine/core/whole_write.h"

namespace stagehand::meter {
namespace {

constexpr auto kSyncInterval = std::chrono::seconds(5);

// ISO 8601 in UTC; file names take hyphens for the colons.
std::string utcStamp(MeasurementLog::Clock::time_point t, bool forFileName) {
    const std::time_t seconds = MeasurementLog::Clock::to_time_t(t);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    if (forFileName)
        std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%SZ", &parts);
    else
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

void appendNumber(std::string& line, double value) {
    char text[32];
    if (std::isfinite(value))
        std::snprintf(text, sizeof text, ",%.2f", value);
    else
        std::snprintf(text, sizeof text, ",");  // under range, or no signal: an empty field
    line += text;
}

// "log.csv", "log-2.csv", "log-3.csv", ...
std::filesystem::path numbered(const std::filesystem::path& file, int number) {
    if (number == 1) return file;
    std::filesystem::path name = file.stem();
    name += "-" + std::to_string(number);
    name += file.extension();
    return file.parent_path() / name;
}

// The per-weighting columns, in table order: each weighting's logged levels.
template <class Visit>
void forEachColumn(Visit visit) {
    for (Weighting w : kAllWeightings)
        for (ReportedLevel level : {kReportLeq, kReportFastMax, kReportPeak})
            if (weightingRow(w).logged & level) visit(w, level);
}

constexpr int kMaxNumber = 1000;

}  // namespace

std::filesystem::path MeasurementLog::defaultPath(Clock::time_point start) {
    std::filesystem::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".local" / "share";
    else
        base = ".";
    return base / "stagehand" / "measurements" / (utcStamp(start, true) + ".csv");
}

std::string MeasurementLog::header() {
    std::string line = "time";
    forEachColumn([&](Weighting w, ReportedLevel level) {
        line += "," + reportedLevelName(w, level) + (level == kReportLeq ? "_1s" : "");
    });
    line += ",dose_percent";
    for (int n = kLowestBand; n <= kHighestBand; ++n) {
        char text[24];
        std::snprintf(text, sizeof text, ",band_%g_Hz", nominalBandCentre(n));
        line += text;
    }
    return line + ",overload";
}

std::unique_ptr<MeasurementLog> MeasurementLog::create(const std::filesystem::path& file,
                                                       std::optional<Clock::time_point> start,
                                                       std::string* error, IfNameTaken ifTaken) {
    // The header is written and synced in a temporary file, then the file takes its name at
    // once: by a rename that replaces, or by a link that fails when the name is taken.
    const TemporaryFile aside = createTemporaryFor(file);
    if (aside.fd < 0) {
        if (error)
            *error = "Cannot create the measurement log '" + file.string() +
                     "': " + std::strerror(errno);
        return nullptr;
    }
    // A log is the user's record to hand on: it gets the mode any new file of theirs would
    // (0666 less the umask), not the temporary's private 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(aside.fd, 0666 & ~mask);
    std::filesystem::path taken = file;
    bool named = writeWhole(aside.fd, header() + "\n") && ::fsync(aside.fd) == 0;
    if (named && ifTaken == IfNameTaken::replace) {
        named = ::rename(aside.path.c_str(), file.c_str()) == 0;
    } else if (named) {
        named = false;
        for (int number = 1; number <= kMaxNumber && !named; ++number) {
            taken = numbered(file, number);
            named = ::link(aside.path.c_str(), taken.c_str()) == 0;
            if (!named && errno != EEXIST) break;
        }
    }
    const int reason = errno;
    if (!named || ifTaken == IfNameTaken::numberAnew) ::unlink(aside.path.c_str());
    if (!named) {
        ::close(aside.fd);
        if (error)
            *error = "Cannot write the measurement log '" + file.string() +
                     "': " + std::strerror(reason);
        return nullptr;
    }
    return std::unique_ptr<MeasurementLog>(new MeasurementLog(taken, aside.fd, start));
}

MeasurementLog::MeasurementLog(std::filesystem::path file, int fd,
                               std::optional<Clock::time_point> start)
    : file_(std::move(file)), fd_(fd), start_(start), lastSync_(std::chrono::steady_clock::now()) {}

MeasurementLog::~MeasurementLog() {
    sync();
    ::close(fd_);
}

bool MeasurementLog::append(const SecondRecord& r, std::string* error) {
    std::string line;
    if (start_) {
        const auto at = *start_ + std::chrono::milliseconds(std::llround(r.elapsedSeconds * 1000));
        line = utcStamp(std::chrono::time_point_cast<Clock::duration>(at), false);
    } else {
        const long total = std::lround(r.elapsedSeconds);
        char text[32];
        std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
        line = text;
    }
    forEachColumn(
        [&](Weighting w, ReportedLevel level) { appendNumber(line, r.reading(w, level)); });
    char dose[32];
    std::snprintf(dose, sizeof dose, ",%.4f", r.dosePercent);
    line += dose;
    for (double b : r.bands) appendNumber(line, b);
    line += r.overload ? ",1\n" : ",0\n";
    if (!appendWhole(fd_, line)) {
        if (error)
            *error = "Cannot append to the measurement log '" + file_.string() +
                     "': " + std::strerror(errno);
        return false;
    }
    if (std::chrono::steady_clock::now() - lastSync_ >= kSyncInterval) sync();
    return true;
}

void MeasurementLog::sync() {
    ::fsync(fd_);
    lastSync_ = std::chrono::steady_clock::now();
}

}  // namespace stagehand::meter
