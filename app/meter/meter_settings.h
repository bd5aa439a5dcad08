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

// None until a calibration has been stored, or when the stored offset is outside the meter's
// range (logged: the meter then reads uncalibrated).
std::optional<double> storedCalibrationOffset(const SettingsStore& store);
// False (logged, nothing stored) for an offset outside the meter's range.
bool storeCalibrationOffset(SettingsStore& store, double offsetDb);

// Reads and checks a correction file and stores its text; a malformed file is refused, logged
// and stored nothing, with the reason (naming the line) in error.
bool importMicCorrection(SettingsStore& store, const std::filesystem::path& file,
                         std::string* error);
// None when no correction is stored (or the stored one no longer parses, which is logged).
std::optional<meter::MicCorrection> storedMicCorrection(const SettingsStore& store);

}  // namespace stagehand
