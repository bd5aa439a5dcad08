#include "app/meter/meter_settings.h"

#include <cstdio>
#include <ctime>

#include "app/meter/calibration_range.h"
#include "app/meter/measurement_log.h"
#include "engine/core/log.h"

namespace stagehand {
namespace {

std::string decibels(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g dB", value);
    return text;
}

std::string rangeText() {
    return "the meter's range of " + std::to_string(int(meter::kMinCalibrationOffsetDb)) + " to " +
           std::to_string(int(meter::kMaxCalibrationOffsetDb)) + " dB";
}

}  // namespace

std::optional<double> storedCalibrationOffset(const SettingsStore& store) {
    const auto v = store.getFloat(kCalibrationOffsetKey);
    if (!v) return std::nullopt;
    if (!meter::isCalibrationOffsetInRange(double(*v))) {
        log::warning("Stored calibration offset " + decibels(double(*v)) + " is outside " +
                     rangeText() + "; measuring uncalibrated");
        return std::nullopt;
    }
    return double(*v);
}

bool storeCalibrationOffset(SettingsStore& store, double offsetDb) {
    if (!meter::isCalibrationOffsetInRange(offsetDb)) {
        log::warning("Calibration offset " + decibels(offsetDb) + " is outside " + rangeText() +
                     "; not stored");
        return false;
    }
    return store.setFloat(kCalibrationOffsetKey, float(offsetDb));
}

namespace {

std::optional<StoredCalibration> calibrationAt(const SettingsStore& store, const char* offsetKey,
                                               const char* dateKey) {
    const auto v = store.getFloat(offsetKey);
    if (!v || !meter::isCalibrationOffsetInRange(double(*v))) return std::nullopt;
    return StoredCalibration{double(*v), store.getString(dateKey, "")};
}

}  // namespace

std::optional<StoredCalibration> storedCalibration(const SettingsStore& store) {
    const std::optional<double> offset = storedCalibrationOffset(store);
    if (!offset) return std::nullopt;
    return StoredCalibration{*offset, store.getString(kCalibrationDateKey, "")};
}

std::optional<StoredCalibration> storedPreviousCalibration(const SettingsStore& store) {
    return calibrationAt(store, kPreviousCalibrationOffsetKey, kPreviousCalibrationDateKey);
}

bool storeCalibration(SettingsStore& store, double offsetDb, const std::string& date) {
    if (!meter::isCalibrationOffsetInRange(offsetDb))
        return storeCalibrationOffset(store, offsetDb);
    if (const auto current = storedCalibration(store)) {
        if (!store.setFloat(kPreviousCalibrationOffsetKey, float(current->offsetDb)) ||
            !store.setString(kPreviousCalibrationDateKey, current->date))
            return false;
    }
    return storeCalibrationOffset(store, offsetDb) && store.setString(kCalibrationDateKey, date);
}

bool undoCalibration(SettingsStore& store) {
    const auto previous = storedPreviousCalibration(store);
    if (!previous) return false;
    if (!storeCalibrationOffset(store, previous->offsetDb) ||
        !store.setString(kCalibrationDateKey, previous->date))
        return false;
    store.remove(kPreviousCalibrationOffsetKey);
    store.remove(kPreviousCalibrationDateKey);
    return true;
}

std::string calibrationDateNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
    return text;
}

bool importMicCorrection(SettingsStore& store, const std::filesystem::path& file,
                         std::string* error) {
    auto refuse = [&](const std::string& reason) {
        const std::string message = "Microphone correction file '" + file.string() +
                                    "' refused: " + reason + "; keeping the previous correction";
        log::warning(message);
        if (error) *error = message;
        return false;
    };
    std::string contents;
    const meter::MicCorrectionResult parsed = meter::readMicCorrectionFile(file, &contents);
    if (!parsed.correction) return refuse(parsed.error);
    if (!store.setString(kMicCorrectionKey, contents) ||
        !store.setString(kMicCorrectionFileKey, file.filename().string()))
        return refuse("the settings file could not be written");
    return true;
}

std::optional<meter::MicCorrection> storedMicCorrection(const SettingsStore& store) {
    const auto text = store.getString(kMicCorrectionKey);
    if (!text) return std::nullopt;
    meter::MicCorrectionResult parsed = meter::parseMicCorrection(*text);
    if (!parsed.correction)
        log::warning("Stored microphone correction is malformed (" + parsed.error +
                     "); measuring without it");
    return std::move(parsed.correction);
}

}  // namespace stagehand

namespace stagehand {

std::optional<std::string> storedMicCorrectionName(const SettingsStore& store) {
    const auto correction = storedMicCorrection(store);
    if (!correction) return std::nullopt;
    const std::string file = store.getString(kMicCorrectionFileKey).value_or("correction");
    return file + " (" + meter::describeMicCorrection(*correction) + ")";
}

bool forgetMicCorrection(SettingsStore& store) {
    const bool text = store.remove(kMicCorrectionKey);
    return store.remove(kMicCorrectionFileKey) && text;
}

}  // namespace stagehand

namespace stagehand {

std::filesystem::path micCorrectionImportPath(const SettingsStore& store) {
    if (auto path = store.getString(kMicCorrectionPathKey); path && !path->empty()) return *path;
    // The measurements' folder is <data>/stagehand/measurements.
    const auto measurements =
        meter::MeasurementLog::defaultPath(meter::MeasurementLog::Clock::now()).parent_path();
    return measurements.parent_path() / "mic-correction.txt";
}

namespace {

constexpr double kLowestRangeTop = 60, kHighestRangeTop = 200;

bool isRangeTopAllowed(double topDb) {
    return topDb >= kLowestRangeTop && topDb <= kHighestRangeTop;
}

}  // namespace

double storedMicLinearRangeTop(const SettingsStore& store) {
    const auto v = store.getFloat(kMicLinearRangeTopKey);
    if (!v) return kMicLinearRangeTops[0];
    if (!isRangeTopAllowed(double(*v))) {
        log::warning("Stored top of the microphone's linear range " + decibels(double(*v)) +
                     " is outside 60 to 200 dB; using " + decibels(kMicLinearRangeTops[0]));
        return kMicLinearRangeTops[0];
    }
    return double(*v);
}

bool storeMicLinearRangeTop(SettingsStore& store, double topDb) {
    if (!isRangeTopAllowed(topDb)) {
        log::warning("Top of the microphone's linear range " + decibels(topDb) +
                     " is outside 60 to 200 dB; not stored");
        return false;
    }
    return store.setFloat(kMicLinearRangeTopKey, float(topDb));
}

}  // namespace stagehand
