// The meter's calibration in the settings store: the offset and a checked microphone correction
// survive a new store on the same file; a malformed correction file is refused naming its line
// and leaves the stored one as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/meter/meter_settings.h"
#include "engine/core/log.h"

namespace stagehand {
namespace {

namespace fs = std::filesystem;

TEST(MeterSettings, CalibrationAndCorrectionAreStoredAndChecked) {
    const fs::path dir =
        fs::temp_directory_path() / ("stagehand-meter-settings-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path settings = dir / "settings.json";
    {
        SettingsStore store(settings);
        EXPECT_FALSE(storedCalibrationOffset(store));  // uncalibrated until stored
        EXPECT_TRUE(storeCalibrationOffset(store, 121.25));
        std::ofstream(dir / "good.txt") << "\"Sens Factor =-1.0dB\"\n20 -2\n1000 0\n20000 4\n";
        std::string error;
        EXPECT_TRUE(importMicCorrection(store, dir / "good.txt", &error)) << error;
        std::ofstream(dir / "bad.txt") << "20 -2\n1000 zero\n";
        EXPECT_FALSE(importMicCorrection(store, dir / "bad.txt", &error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_FALSE(importMicCorrection(store, dir / "missing.txt", &error));
    }
    SettingsStore reopened(settings);
    ASSERT_TRUE(storedCalibrationOffset(reopened));
    EXPECT_NEAR(*storedCalibrationOffset(reopened), 121.25, 1e-4);
    const auto correction = storedMicCorrection(reopened);
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->points.size(), 3u);  // the good file, not the refused one
    EXPECT_DOUBLE_EQ(correction->at(20000), 4);
    EXPECT_EQ(storedMicCorrectionName(reopened),
              "good.txt (3 points, 20 to 20000 Hz, -2.0 to +4.0 dB)");
    EXPECT_TRUE(forgetMicCorrection(reopened));
    EXPECT_FALSE(storedMicCorrection(SettingsStore(settings)));
    EXPECT_FALSE(storedMicCorrectionName(reopened));
    fs::remove_all(dir);
}

// Each calibration keeps the date and the one it replaced; an undo puts that one back once. A
// settings file from before dates holds only the offset and still reads.
TEST(MeterSettings, ACalibrationKeepsItsDateAndOneStepOfUndo) {
    const fs::path dir =
        fs::temp_directory_path() / ("stagehand-meter-undo-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json") << R"({"meter.calibrationOffsetDb": {"float": 100.5}})";
    {
        SettingsStore store(dir / "settings.json");
        const auto old = storedCalibration(store);
        ASSERT_TRUE(old);
        EXPECT_NEAR(old->offsetDb, 100.5, 1e-4);
        EXPECT_EQ(old->date, "");
        EXPECT_FALSE(storedPreviousCalibration(store));
        EXPECT_FALSE(undoCalibration(store));

        EXPECT_TRUE(storeCalibration(store, 103.25, "2027-01-04 12:13 UTC"));
        EXPECT_FALSE(storeCalibration(store, 4000, "2027-01-04 12:14 UTC"));  // changes nothing
    }
    SettingsStore store(dir / "settings.json");
    const auto now = storedCalibration(store);
    const auto previous = storedPreviousCalibration(store);
    ASSERT_TRUE(now && previous);
    EXPECT_NEAR(now->offsetDb, 103.25, 1e-4);
    EXPECT_EQ(now->date, "2027-01-04 12:13 UTC");
    EXPECT_NEAR(previous->offsetDb, 100.5, 1e-4);

    EXPECT_TRUE(undoCalibration(store));
    ASSERT_TRUE(storedCalibration(store));
    EXPECT_NEAR(storedCalibration(store)->offsetDb, 100.5, 1e-4);
    EXPECT_EQ(storedCalibration(store)->date, "");
    EXPECT_FALSE(storedPreviousCalibration(store));
    EXPECT_FALSE(undoCalibration(store));  // one step only
    EXPECT_EQ(calibrationDateNow().size(), std::string("2027-01-04 12:13 UTC").size());
    fs::remove_all(dir);
}

TEST(MeterSettings, ACorrectionFileThatIsNotUtf8IsStored) {
    const fs::path dir =
        fs::temp_directory_path() / ("stagehand-meter-bytes-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A header line in the maker's own code page.
    std::ofstream(dir / "latin1.txt") << "\"Mikrofon \xFC\xE9\"\n20 -2\n1000 0\n";
    {
        SettingsStore store(dir / "settings.json");
        std::string error;
        EXPECT_TRUE(importMicCorrection(store, dir / "latin1.txt", &error)) << error;
    }
    SettingsStore reopened(dir / "settings.json");
    const auto correction = storedMicCorrection(reopened);
    ASSERT_TRUE(correction);
    EXPECT_EQ(correction->points.size(), 2u);
    fs::remove_all(dir);
}

TEST(MeterSettings, TheMicrophonesLinearRangeTopIsStoredWithinItsRange) {
    const fs::path dir =
        fs::temp_directory_path() / ("stagehand-meter-range-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path settings = dir / "settings.json";
    {
        SettingsStore store(settings);
        EXPECT_EQ(storedMicLinearRangeTop(store), 102);  // a phone's, until one is stored
        EXPECT_TRUE(storeMicLinearRangeTop(store, 130));
        for (double wrong : {59.0, 201.0, double(NAN)})
            EXPECT_FALSE(storeMicLinearRangeTop(store, wrong)) << wrong;
        // Where the screen imports a correction from: the data folder, or the stored path.
        EXPECT_EQ(micCorrectionImportPath(store).filename(), "mic-correction.txt");
        store.setString(kMicCorrectionPathKey, (dir / "sheet.txt").string());
        EXPECT_EQ(micCorrectionImportPath(store), dir / "sheet.txt");
    }
    {
        SettingsStore store(settings);
        EXPECT_EQ(storedMicLinearRangeTop(store), 130);
        store.setFloat(kMicLinearRangeTopKey, 20);  // a damaged setting
        EXPECT_EQ(storedMicLinearRangeTop(store), 102);
    }
    fs::remove_all(dir);
}

TEST(MeterSettings, AnOffsetOutsideTheMetersRangeReadsAsUncalibrated) {
    const fs::path dir =
        fs::temp_directory_path() / ("stagehand-meter-range-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SettingsStore store(dir / "settings.json");
    struct Case {
        float stored;
        bool kept;
    };
    for (const Case c :
         {Case{0, true}, Case{94, true}, Case{200, true}, Case{-0.5f, false}, Case{200.5f, false},
          Case{4000, false}, Case{1e6f, false}, Case{-1e6f, false}, Case{3e38f, false}}) {
        ASSERT_TRUE(store.setFloat(kCalibrationOffsetKey, c.stored));
        LogCapture logs;
        const auto offset = storedCalibrationOffset(store);
        EXPECT_EQ(offset.has_value(), c.kept) << c.stored;
        EXPECT_EQ(logs.count(LogLevel::Warning), c.kept ? 0u : 1u) << c.stored;
        // Nor can a calibration store one.
        EXPECT_EQ(storeCalibrationOffset(store, double(c.stored)), c.kept) << c.stored;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace stagehand
