#include "app/meter/meter_settings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/meter/calibration_range.h"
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

bool importMicCorrection(SettingsStore& store, const std::filesystem::path& file,
                         std::string* error) {
    auto refuse = [&](const std::string& reason) {
        const std::string message = "Microphone correction file '" + file.string() +
                                    "' refused: " + reason + "; keeping the previous correction";
        log::warning(message);
        if (error) *error = message;
        return false;
    };
    std::ifstream in(file, std::ios::binary);
    if (!in) return refuse("it cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    const std::string contents = text.str();
    const meter::MicCorrectionResult parsed = meter::parseMicCorrection(contents);
    if (!parsed.correction) return refuse(parsed.error);
    if (!store.setString(kMicCorrectionKey, contents))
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
