// A spectrum source's stored settings record: the spectrum size, window and amplitude mode, and
// optionally a recorded peak curve (30 points over band positions 0 ... 1) with the hash of the
// settings it was recorded under. Profiles are JSON resources ("Profiles/Default") that scenes
// name by path; named() shares one record per path for the life of the process, so several
// sources (and scenes) use the same one. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/spectrum/spectrum_types.h"

namespace stagehand {

class PeaksProfile {
  public:
    static constexpr int kCurvePoints = 30;
    static constexpr float kSilentPeak = 0.001f;

    SpectrumWindow fftWindow = SpectrumWindow::Hamming;
    std::int32_t fftSamples = 2048;
    AmplitudeMode amplitudeMode = AmplitudeMode::Linear;
    float peak = kSilentPeak;
    std::vector<float> peaks;  // the recorded curve, kCurvePoints entries
    std::int32_t hash = 0;     // settings hash at recording time; 0: nothing recorded

    // The defaults, with nothing recorded.
    PeaksProfile() { ResetPeaks(); }

    // True when the stored hash differs from the settings' hash (stale or no recording).
    bool isDirty() const { return hash != GetHashCode(); }
    // Records a peak curve of any length (resampled to kCurvePoints along a curve) and a peak.
    void SetPeaks(std::span<const float> peaks, float peak);
    // Resamples the recorded curve into `peaks` (left unchanged when it has fewer than two
    // entries) and gives the recorded peak.
    void GetPeaks(std::span<float> peaks, float& peak) const;
    // Forgets the recording.
    void ResetPeaks();
    // Hash of (window, size, amplitude mode), in wrapping 32-bit arithmetic over the UTF-16
    // code units of their names.
    std::int32_t GetHashCode() const;

    // ---- Stored form ----
    // Reads a profile from JSON text; none, with the reason in error, when it is malformed or
    // of the wrong shape.
    static std::optional<PeaksProfile> fromJson(std::string_view text, std::string* error);
    std::string toJson() const;
    // Writes the JSON atomically (the old file or the new one survives any interruption).
    bool save(const std::filesystem::path& file, std::string* error = nullptr) const;

    // The profile resource at a path ("Profiles/Default"), read once and shared. A resource
    // that is missing or unreadable is logged and gives a default profile (still shared).
    static std::shared_ptr<PeaksProfile> named(std::string_view resourcePath);
    // Forgets every shared profile (tests, tools that rewrote a file).
    static void forgetNamed();
};

}  // namespace stagehand
