// The per-second measurement log: its file name and columns, rows reaching the file as they are
// appended, unique names, only whole rows on a full disk, and files that still parse after the
// writer is killed at random moments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/meter/live_meter.h"
#include "app/meter/measurement_log.h"
#include "file_size_limit.h"
#include "temp_folder.h"

namespace stagehand::meter {
namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("stagehand-log-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// Rows of a log file; fails the test on a malformed row. A kill in the middle of an append can
// leave the last row without its line end: a reader drops it (the row of the last second).
int parseLog(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << file;
    text.erase(text.find_last_of('\n') + 1);
    EXPECT_FALSE(text.empty()) << "no whole header in " << file;
    std::stringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, MeasurementLog::header());
    const std::size_t columns = split(line).size();
    int rows = 0;
    while (std::getline(lines, line)) {
        const auto fields = split(line);
        EXPECT_EQ(fields.size(), columns) << line;
        EXPECT_EQ(fields[0].size(), 8u) << line;  // HH:MM:SS
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (fields[i].empty()) continue;
            char* end = nullptr;
            std::strtod(fields[i].c_str(), &end);
            EXPECT_EQ(*end, '\0') << "not a number: " << fields[i];
        }
        ++rows;
    }
    return rows;
}

TEST(MeasurementLog, DefaultPathIsUnderTheDataFolderNamedByTheStartTime) {
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    const auto start = MeasurementLog::Clock::from_time_t(1798170706);  // 2026-12-25 03:51:46 UTC
    EXPECT_EQ(MeasurementLog::defaultPath(start),
              fs::path("/data/home/stagehand/measurements/2026-12-25T03-51-46Z.csv"));
}

TEST(MeasurementLog, HeaderHasEveryLoggedLevelOfEveryWeightingInTableOrder) {
    const std::string header = MeasurementLog::header();
    std::size_t after = 0;
    for (Weighting w : kAllWeightings) {
        for (ReportedLevel level : {kReportLeq, kReportFastMax, kReportPeak}) {
            if (!(weightingRow(w).logged & level)) continue;
            const std::string column =
                "," + reportedLevelName(w, level) + (level == kReportLeq ? "_1s" : "") + ",";
            const std::size_t at = header.find(column);
            ASSERT_NE(at, std::string::npos) << column << " in " << header;
            EXPECT_GE(at, after) << column;
            after = at;
        }
    }
    EXPECT_LT(after, header.find(",dose_percent"));
    EXPECT_TRUE(header.ends_with(",band_16000_Hz,overload")) << header;
}

TEST(MeasurementLog, RowsReachTheFileAsTheyAreAppended) {
    const fs::path dir = scratch("rows");
    const fs::path file = dir / "sub" / "log.csv";
    std::string error;
    const auto start = MeasurementLog::Clock::from_time_t(1798170706);
    auto log = MeasurementLog::create(file, start, &error);
    ASSERT_TRUE(log) << error;
    SecondRecord r;
    r.weightedMeanSquare[std::size_t(Weighting::A)] = std::pow(10.0, 9.55);
    r.weightedPeak[std::size_t(Weighting::C)] = -std::numeric_limits<double>::infinity();  // empty
    for (int s = 1; s <= 3; ++s) {
        r.elapsedSeconds = s;
        r.overload = s == 2;
        ASSERT_TRUE(log->append(r, &error)) << error;
    }
    // Read while the log is still open: nothing waits in a buffer.
    std::ifstream in(file);
    std::string header, row;
    std::getline(in, header);
    int rows = 0;
    while (std::getline(in, row)) {
        ++rows;
        EXPECT_TRUE(row.ends_with(rows == 2 ? ",1" : ",0")) << row;
        if (rows == 3) {
            EXPECT_EQ(row.substr(0, 28), "2026-12-25T03:51:49Z,95.50,0");
        }
    }
    EXPECT_EQ(rows, 3);
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        EXPECT_EQ(entry.path(), file);  // no temporary left beside it
    fs::remove_all(dir);
}

// A log is made like any other new file of the user's: the umask decides who may read it.
TEST(MeasurementLog, TakesTheModeTheUmaskGives) {
    const fs::path dir = scratch("mode");
    const mode_t before = ::umask(027);
    std::string error;
    auto log = MeasurementLog::create(dir / "log.csv", std::nullopt, &error);
    ::umask(before);
    ASSERT_TRUE(log) << error;
    EXPECT_EQ(fs::status(dir / "log.csv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::remove_all(dir);
}

TEST(MeasurementLog, CreateFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(MeasurementLog::create("/proc/no/such/log.csv", std::nullopt, &error));
    EXPECT_NE(error.find("/proc/no/such/log.csv"), std::string::npos) << error;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The screen names its logs by their start time to the second: logs started within one second
// each get a file of their own, and none replaces another.
TEST(MeasurementLog, LogsStartedInTheSameSecondKeepFilesOfTheirOwn) {
    testing::TempFolder folder("log");
    const fs::path file = folder / "2026-12-25T03-51-46Z.csv";
    const auto start = MeasurementLog::Clock::from_time_t(1798170706);
    LiveMeter live(48000, 0, EventLimit{});
    std::vector<fs::path> named;
    for (int round = 0; round < 6; ++round) {
        std::string error;
        ASSERT_TRUE(live.startLog(file, start, &error)) << error;
        named.push_back(live.logFile());
        live.stopLog();
    }
    const std::vector<fs::path> expected = {
        file,
        folder / "2026-12-25T03-51-46Z-2.csv",
        folder / "2026-12-25T03-51-46Z-3.csv",
        folder / "2026-12-25T03-51-46Z-4.csv",
        folder / "2026-12-25T03-51-46Z-5.csv",
        folder / "2026-12-25T03-51-46Z-6.csv",
    };
    EXPECT_EQ(named, expected);
    std::vector<fs::path> present;
    for (const auto& entry : fs::directory_iterator(folder.path())) present.push_back(entry.path());
    std::sort(present.begin(), present.end());
    std::vector<fs::path> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(present, sorted);  // and no temporary left

    // Two open at once as well; a file named by the caller is replaced as asked.
    std::string error;
    auto first = MeasurementLog::create(folder / "same.csv", start, &error,
                                        MeasurementLog::IfNameTaken::numberAnew);
    auto second = MeasurementLog::create(folder / "same.csv", start, &error,
                                         MeasurementLog::IfNameTaken::numberAnew);
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(second->file(), folder / "same-2.csv");
    auto replacing = MeasurementLog::create(folder / "same.csv", start, &error);
    ASSERT_TRUE(replacing) << error;
    EXPECT_EQ(replacing->file(), folder / "same.csv");
}

// A full disk in the middle of a row: the row is taken back, the error is reported, and the
// file still ends with its last whole row.
TEST(MeasurementLog, AFullDiskLeavesOnlyWholeRows) {
    testing::TempFolder folder("log");
    const fs::path file = folder / "full.csv";
    std::string error;
    auto log = MeasurementLog::create(file, std::nullopt, &error);
    ASSERT_TRUE(log) << error;
    SecondRecord r;
    r.weightedMeanSquare[std::size_t(Weighting::A)] = std::pow(10.0, 9.4);  // 94 dB
    r.elapsedSeconds = 1;
    ASSERT_TRUE(log->append(r, &error)) << error;
    const std::string whole = contents(file);
    {
        // Room for half a row more.
        testing::FileSizeLimit limit(whole.size() +
                                     (whole.size() - MeasurementLog::header().size()) / 2);
        r.elapsedSeconds = 2;
        EXPECT_FALSE(log->append(r, &error));
        EXPECT_NE(error.find("full.csv"), std::string::npos) << error;
        EXPECT_EQ(contents(file), whole);
        r.elapsedSeconds = 3;
        EXPECT_FALSE(log->append(r, &error));
        EXPECT_EQ(contents(file), whole);
    }
    // With room again the rows go on after the last whole one.
    r.elapsedSeconds = 4;
    ASSERT_TRUE(log->append(r, &error)) << error;
    EXPECT_EQ(parseLog(file), 2);
}

TEST(MeasurementLog, FilesParseAfterTheWriterIsKilledAtRandomMoments) {
    // Half the kills come at any moment from the start (the file may not exist yet), half at a
    // moment after the first row is in (the writer says so through a pipe).
    const fs::path dir = scratch("kill");
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> delayMicroseconds(0, 5000);
    constexpr int kKills = 100;
    int withRows = 0, totalRows = 0;
    for (int k = 0; k < kKills; ++k) {
        const bool afterFirstRow = k % 2 == 1;
        const fs::path file = dir / ("log" + std::to_string(k) + ".csv");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(ready[1], 1);
            ::execl(STAGEHAND_LOG_WRITER, STAGEHAND_LOG_WRITER, file.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(ready[1]);
        if (afterFirstRow) {
            char byte = 0;
            ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the writer gave up";
        }
        ::usleep(useconds_t(delayMicroseconds(random)));  // picks the moment of the kill
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(ready[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        // Killed before the file took its name: no file at all, never a torn one.
        if (!fs::exists(file)) {
            EXPECT_FALSE(afterFirstRow);
            continue;
        }
        const int rows = parseLog(file);
        if (afterFirstRow) {
            EXPECT_GE(rows, 1) << file;
        }
        totalRows += rows;
        withRows += rows > 0 ? 1 : 0;
    }
    std::printf("%d kills: %d logs with rows, %d rows%s\n", kKills, withRows, totalRows,
                HasFailure() ? "" : ", every file parsed");
    RecordProperty("logs_with_rows", withRows);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace stagehand::meter
