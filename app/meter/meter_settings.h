// The meter's calibration kept in the settings store: the calibration offset and the
// microphone correction (the text of its file, checked before it is stored). Each store is one
// atomic write of the settings file. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/meter/calibration.h"
#include "engine/core/settings_store.h"

namespace stagehand {

inline constexpr const char* kCalibrationOffsetKey = "meter.calibrationOffsetDb";
inline constexpr const char* kCalibrationDateKey = "meter.calibrationDate";
inline constexpr const char* kPreviousCalibrationOffsetKey = "meter.previousCalibrationOffsetDb";
inline constexpr const char* kPreviousCalibrationDateKey = "meter.previousCalibrationDate";
inline constexpr const char* kMicCorrectionKey = "meter.micCorrection";
inline constexpr const char* kMicCorrectionFileKey = "meter.micCorrectionFile";
inline constexpr const char* kMicLinearRangeTopKey = "meter.micLinearRangeTopDb";
inline constexpr const char* kMicCorrectionPathKey = "meter.micCorrectionPath";

// The top of the microphone's linear range, dB SPL: a phone's capture path is only specified to
// follow the level linearly up to about 102 dB SPL (12 dB above 90 dB at 1 kHz); above it the
// readings may be low. The choices the meter screen steps through, the first the default.
inline constexpr double kMicLinearRangeTops[] = {102, 110, 120, 130, 140};

// None until a calibration has been stored, or when the stored offset is outside the meter's
// range (logged: the meter then reads uncalibrated).
std::optional<double> storedCalibrationOffset(const SettingsStore& store);
// False (logged, nothing stored) for an offset outside the meter's range.
bool storeCalibrationOffset(SettingsStore& store, double offsetDb);

// A calibration as stored: its offset and when it was made (UTC, "2027-01-04 12:13 UTC"; empty
// when not known, as in settings files that hold only the offset).
struct StoredCalibration {
    double offsetDb = 0;
    std::string date;
};
// The calibration in use, and the one it replaced (the one step of undo); none when absent or
// out of range.
std::optional<StoredCalibration> storedCalibration(const SettingsStore& store);
std::optional<StoredCalibration> storedPreviousCalibration(const SettingsStore& store);
// Stores a new calibration made at date; the one in use becomes the previous. False (logged,
// nothing changed) for an offset outside the meter's range or a failed write.
bool storeCalibration(SettingsStore& store, double offsetDb, const std::string& date);
// Puts the previous calibration back in use and forgets it; false when there is none.
bool undoCalibration(SettingsStore& store);
// Now in the form of StoredCalibration::date.
std::string calibrationDateNow();

// Reads and checks a correction file (the microphone's response, see meter::MicCorrection) and
// stores its text and its file name; a malformed file is refused, logged and stored nothing,
// with the reason (naming the line) in error. The meter screen's import: a meter built after it
// takes the correction through storedMicCorrection (MeterSettings::micCorrection).
bool importMicCorrection(SettingsStore& store, const std::filesystem::path& file,
                         std::string* error);
// None when no correction is stored (or the stored one no longer parses, which is logged).
std::optional<meter::MicCorrection> storedMicCorrection(const SettingsStore& store);
// Which correction is in use, for the screen: "FILE (12 points, 20 to 20000 Hz, -4.0 to +3.5
// dB)"; none when none is stored or it no longer parses.
std::optional<std::string> storedMicCorrectionName(const SettingsStore& store);
// Measures without a correction from now on; false when the settings file could not be written.
bool forgetMicCorrection(SettingsStore& store);
// The correction file the meter screen imports from: the path stored under
// kMicCorrectionPathKey (the settings file is where a desktop user names it), else
// mic-correction.txt in the app's data folder ($XDG_DATA_HOME/stagehand).
std::filesystem::path micCorrectionImportPath(const SettingsStore& store);

// The top of the microphone's linear range in use: the stored one, or the first of
// kMicLinearRangeTops when none is stored or the stored one lies outside 60 to 200 dB (logged).
double storedMicLinearRangeTop(const SettingsStore& store);
// False (logged, nothing stored) outside 60 to 200 dB or for a failed write.
bool storeMicLinearRangeTop(SettingsStore& store, double topDb);

}  // namespace stagehand
