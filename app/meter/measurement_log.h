// The per-second measurement log: a CSV file of SecondRecords (time, LAeq,1s, LAFmax, LCpeak,
// LZeq,1s, dose, band levels, overload 0 or 1); a level under range is an empty field. The file
// appears complete with its header (written in a private temporary file, then given its name),
// each row goes to the file in one write and is taken back when the write fails (a full disk),
// and the file is synced at least every 5 s, so after a crash it parses and lacks at most the last
// seconds. Any single thread; one owner.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/meter/sound_level_meter.h"

namespace stagehand::meter {

class MeasurementLog {
  public:
    using Clock = std::chrono::system_clock;

    // $XDG_DATA_HOME/stagehand/measurements/<start time>.csv (else ~/.local/share/...).
    static std::filesystem::path defaultPath(Clock::time_point start);

    // What create does when a file of the name exists: replace it, or take the first free name
    // of "<name>-2.csv", "<name>-3.csv", ... (names made from a start time can meet).
    enum class IfNameTaken { replace, numberAnew };

    // Creates the file (and its folder); file() says the name it took. With a start time the time
    // column is the UTC time of each record's end, else the elapsed time from the start of the
    // signal. None and a reason in error when the file cannot be made.
    static std::unique_ptr<MeasurementLog> create(const std::filesystem::path& file,
                                                  std::optional<Clock::time_point> start,
                                                  std::string* error,
                                                  IfNameTaken ifTaken = IfNameTaken::replace);
    ~MeasurementLog();
    MeasurementLog(const MeasurementLog&) = delete;
    MeasurementLog& operator=(const MeasurementLog&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // False (and the reason in error) when the write failed; the file then still ends with the
    // last whole row.
    bool append(const SecondRecord& record, std::string* error = nullptr);
    // Syncs the file to storage now.
    void sync();

    // The CSV header line (without the newline).
    static std::string header();

  private:
    MeasurementLog(std::filesystem::path file, int fd, std::optional<Clock::time_point> start);

    std::filesystem::path file_;
    int fd_;
    std::optional<Clock::time_point> start_;
    std::chrono::steady_clock::time_point lastSync_;
};

}  // namespace stagehand::meter
