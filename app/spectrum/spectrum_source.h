// The head of the spectrum engine's data flow. Each frame it reads a magnitude spectrum of a
// sound source's output (or of the listener's mix when no source with a clip is set), folds the
// bins into the bands of a band table, optionally puts each band on the short decibel scale,
// keeps running peaks per band and overall, and normalises the band levels by them. Filters
// read `levels`.
//
// Main thread only. The source owns its three buffers and reuses them from frame to frame; they
// are re-made only when a size setting changes, so a frame allocates nothing. The profile is
// shared with other sources.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/signal/frequency_types.h"
#include "app/spectrum/peaks_profile.h"
#include "app/spectrum/serializeable_object.h"
#include "app/spectrum/spectrum_types.h"
#include "engine/audio/sound_source.h"
#include "engine/core/handle.h"

namespace stagehand {

class SpectrumSource : public SerializeableObject {
    STAGEHAND_COMPONENT(SpectrumSource)

  public:
    // ---- Editor fields ----
    Ref<SoundSource> audioSource;                // none: the listener's mix
    std::shared_ptr<PeaksProfile> peaksProfile;  // none: the source does nothing
    std::int32_t audioChannel = 0;               // see AudioChannel; clamped to the clip's
    BandOption bandOption = BandOption::StandardRanges;
    NormalizeMode normalizeMode = NormalizeMode::PeakBand;
    float amplitudeScale = 1;  // gain filters apply to every level they read from here

    // ---- Buffers, made at the first update ----
    std::vector<float> spectrumData;  // raw spectrum, the profile's fftSamples bins
    std::vector<float> peaks;         // running peak per band
    std::vector<float> levels;        // normalised level per band (what filters read)

    // The clip's channel count with a sound source set, else 1 (also for a source without a
    // clip).
    int channels() const;
    float peakLevel() const { return _peakLevel; }
    // Bands of the band table (one less than its entries) with a profile set, else 0.
    int bandCount() const;
    bool recordProfile() const { return _recordProfile; }
    void setRecordProfile(bool record) { _recordProfile = record; }

    // The band levels interpolated at a position 0 ... 1 (bands spread evenly).
    float GetLevel(float linearizedFrequency, InterpolationMode interpolationMode) const;
    // Re-checks the buffers and restarts the peaks (after a settings change).
    void Refresh();

    void onFrame() override;

    // The frame's work without the engine: check the buffers, then fold spectrumData (already
    // filled) into levels for an output at sampleRate. onFrame fills spectrumData and calls it.
    void foldSpectrum(int sampleRate);
    void checkBuffers();

  private:
    void resetPeaks();
    // Fills spectrumData from the sound source or the listener; returns the output rate.
    int readSpectrum();

    float _peakLevel = 0.00001f;
    bool _recordProfile = false;
    bool _reportedNoAudio = false;
};

}  // namespace stagehand
