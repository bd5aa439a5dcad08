// The profile record, its hash and its JSON form:
//   {"fftWindow": "Hamming", "fftSamples": 2048, "amplitudeMode": "Linear",
//    "peak": 0.001, "peaks": [30 numbers], "hash": 0}
#include "app/spectrum/peaks_profile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "app/signal/spline.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand {
namespace {

// (number of UTF-16 code units) × (their sum), wrapping. The names hashed are ASCII, so each
// byte is one code unit.
std::uint32_t lengthTimesSum(std::string_view text) {
    std::uint32_t sum = 0;
    for (char c : text) sum += static_cast<unsigned char>(c);
    return static_cast<std::uint32_t>(text.size()) * sum;
}

std::string windowText(SpectrumWindow window) {
    const std::string_view name = windowName(window);
    if (name != "Unknown") return std::string(name);
    return std::to_string(static_cast<int>(window));  // an unnamed value hashes as its number
}

std::string_view amplitudeModeName(AmplitudeMode mode) {
    switch (mode) {
        case AmplitudeMode::Linear:
            return "Linear";
        case AmplitudeMode::Decibel:
            return "Decibel";
    }
    return "Unknown";
}

std::optional<SpectrumWindow> windowNamed(std::string_view name) {
    for (int i = 0; i < kSpectrumWindowCount; ++i)
        if (windowName(SpectrumWindow(i)) == name) return SpectrumWindow(i);
    return std::nullopt;
}

std::optional<AmplitudeMode> amplitudeModeNamed(std::string_view name) {
    for (AmplitudeMode m : {AmplitudeMode::Linear, AmplitudeMode::Decibel})
        if (amplitudeModeName(m) == name) return m;
    return std::nullopt;
}

bool validSpectrumSize(std::int64_t n) {
    // The sizes the audio system's spectrum query serves: powers of two, 64 ... 8192.
    return n >= 64 && n <= 8192 && (n & (n - 1)) == 0;
}

std::map<std::string, std::shared_ptr<PeaksProfile>, std::less<>>& namedProfiles() {
    static std::map<std::string, std::shared_ptr<PeaksProfile>, std::less<>> profiles;
    return profiles;
}

}  // namespace

void PeaksProfile::ResetPeaks() {
    peaks.assign(kCurvePoints, kSilentPeak);
    peak = kSilentPeak;
    hash = 0;
}

void PeaksProfile::SetPeaks(std::span<const float> recorded, float recordedPeak) {
    std::vector<float> curve(kCurvePoints);
    for (int i = 0; i < kCurvePoints; ++i)
        curve[std::size_t(i)] = Spline::Tween(float(i) / float(kCurvePoints - 1), recorded, false,
                                              InterpolationMode::Curve);
    peaks = std::move(curve);
    peak = recordedPeak;
    hash = GetHashCode();
}

void PeaksProfile::GetPeaks(std::span<float> out, float& outPeak) const {
    if (out.size() > 1) {
        const float last = float(out.size() - 1);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = Spline::Tween(float(i) / last, peaks, false, InterpolationMode::Curve);
    }
    outPeak = peak;
}

std::int32_t PeaksProfile::GetHashCode() const {
    const std::uint32_t window = lengthTimesSum(windowText(fftWindow));
    const std::uint32_t samples = lengthTimesSum(std::to_string(fftSamples));
    const std::uint32_t mode = lengthTimesSum(amplitudeModeName(amplitudeMode));
    const std::uint32_t h = 961u * window + 31u * samples + mode + 506447u;
    return static_cast<std::int32_t>(h);
}

std::optional<PeaksProfile> PeaksProfile::fromJson(std::string_view text, std::string* error) {
    auto refuse = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return refuse("The profile is not valid JSON. ");
    if (!doc.is_object()) return refuse("The profile is not a JSON object. ");

    PeaksProfile p;
    if (auto it = doc.find("fftWindow"); it != doc.end()) {
        auto w = it->is_string() ? windowNamed(it->get<std::string>()) : std::nullopt;
        if (!w) return refuse("\"fftWindow\" is not a window name. ");
        p.fftWindow = *w;
    }
    if (auto it = doc.find("fftSamples"); it != doc.end()) {
        if (!it->is_number_integer() || !validSpectrumSize(it->get<std::int64_t>()))
            return refuse("\"fftSamples\" is not a power of two from 64 to 8192. ");
        p.fftSamples = it->get<std::int32_t>();
    }
    if (auto it = doc.find("amplitudeMode"); it != doc.end()) {
        auto m = it->is_string() ? amplitudeModeNamed(it->get<std::string>()) : std::nullopt;
        if (!m) return refuse("\"amplitudeMode\" is not \"Linear\" or \"Decibel\". ");
        p.amplitudeMode = *m;
    }
    if (auto it = doc.find("peak"); it != doc.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>()))
            return refuse("\"peak\" is not a number. ");
        p.peak = it->get<float>();
    }
    if (auto it = doc.find("peaks"); it != doc.end()) {
        if (!it->is_array() || it->size() != std::size_t(kCurvePoints))
            return refuse("\"peaks\" is not an array of 30 numbers. ");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const auto& v = (*it)[i];
            if (!v.is_number() || !std::isfinite(v.get<double>()))
                return refuse("\"peaks\" is not an array of 30 numbers. ");
            p.peaks[i] = v.get<float>();
        }
    }
    if (auto it = doc.find("hash"); it != doc.end()) {
        if (!it->is_number_integer() || it->get<std::int64_t>() < INT32_MIN ||
            it->get<std::int64_t>() > INT32_MAX)
            return refuse("\"hash\" is not a 32-bit integer. ");
        p.hash = it->get<std::int32_t>();
    }
    return p;
}

std::string PeaksProfile::toJson() const {
    nlohmann::ordered_json doc;
    doc["fftWindow"] = windowText(fftWindow);
    doc["fftSamples"] = fftSamples;
    doc["amplitudeMode"] = std::string(amplitudeModeName(amplitudeMode));
    doc["peak"] = peak;
    doc["peaks"] = peaks;
    doc["hash"] = hash;
    return doc.dump(2) + "\n";
}

bool PeaksProfile::save(const std::filesystem::path& file, std::string* error) const {
    return writeFileAtomically(file, toJson(), error);
}

std::shared_ptr<PeaksProfile> PeaksProfile::named(std::string_view resourcePath) {
    auto& profiles = namedProfiles();
    if (auto it = profiles.find(resourcePath); it != profiles.end()) return it->second;
    auto profile = std::make_shared<PeaksProfile>();
    const TextResource text = resources::readText(resourcePath);
    std::string why = text.error;
    if (text.ok()) {
        if (auto read = fromJson(text.text, &why)) *profile = std::move(*read);
    }
    if (!why.empty())
        log::warning(why + "Error Reading: " + std::string(resourcePath) +
                     " (the default profile is used)");
    profiles.emplace(std::string(resourcePath), profile);
    return profile;
}

void PeaksProfile::forgetNamed() {
    namedProfiles().clear();
}

}  // namespace stagehand
