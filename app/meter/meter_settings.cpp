#include "app/meter/meter_settings.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace stagehand {

std::optional<double> storedCalibrationOffset(const SettingsStore& store) {
    if (auto v = store.getFloat(kCalibrationOffsetKey)) return double(*v);
    return std::nullopt;
}

bool storeCalibrationOffset(SettingsStore& store, double offsetDb) {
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
