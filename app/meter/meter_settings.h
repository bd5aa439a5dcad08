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
inline constexpr const char* kMicCorrectionKey = "meter.micCorrection";
inline constexpr const char* kMicCorrectionFileKey = "meter.micCorrectionFile";

// None until a calibration has been stored, or when the stored offset is outside the meter's
// range (logged: the meter then reads uncalibrated).
std::optional<double> storedCalibrationOffset(const SettingsStore& store);
// False (logged, nothing stored) for an offset outside the meter's range.
bool storeCalibrationOffset(SettingsStore& store, double offsetDb);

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

}  // namespace stagehand
