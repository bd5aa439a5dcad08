// A compact band analyzer for the sound character screen: once per frame it reads the magnitude
// spectrum of a sound source and reduces it to one value per band of a fixed set of band centres.
// Per band it keeps the frame's level, a peak that falls at a constant rate, and a mean that
// follows the level exponentially. Separate from the spectrum engine's SpectrumSource.
//
// Main thread only. The buffers are made at creation and re-made (back to zero) only when the
// band set or the number of bins changes, so a frame allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/sound_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace stagehand {

enum class BandType : std::int32_t {
    FourBand = 0,
    FourBandVisual = 1,
    EightBand = 2,
    TenBand = 3,
    TwentySixBand = 4,
    ThirtyOneBand = 5,
};

inline constexpr int kBandTypeCount = 6;

class AudioSpectrum : public Component {
    STAGEHAND_COMPONENT(AudioSpectrum)

  public:
    // Band centres in hertz per band set, indexed by its value; a band with centre c spans
    // c / factor ... c * factor, with the set's factor from bandwidthForBands.
    static const std::array<std::span<const float>, kBandTypeCount> middleFrequenciesForBands;
    static const std::array<float, kBandTypeCount> bandwidthForBands;

    // ---- Editor fields ----
    Ref<SoundSource> audioSource;
    std::int32_t numberOfSamples = 1024;  // spectrum bins read each frame
    BandType bandType = BandType::TenBand;
    float fallSpeed = 0.2f;    // peak fall, level units per second
    float sensibility = 8.0f;  // rate of the means' smoothing, per second

    // ---- Buffers ----
    std::vector<float> rawSpectrum;  // numberOfSamples bins, 0 Hz to half the output rate
    std::vector<float> levels;       // one per band
    std::vector<float> peakLevels;
    std::vector<float> meanLevels;

    float _sensitivity = 100;  // display gain of the indicator bars

    const std::vector<float>& Levels() const { return levels; }
    const std::vector<float>& PeakLevels() const { return peakLevels; }
    const std::vector<float>& MeanLevels() const { return meanLevels; }
    float getSensitivity() const { return _sensitivity; }
    void setSensitivity(float newSensitivity) { _sensitivity = newSensitivity; }
    // Switches the band set and re-makes the band buffers at once (back to zero), so a row of
    // bars can be rebuilt for the new set in the same frame.
    void setBandType(BandType type) {
        bandType = type;
        CheckBuffers();
    }

    // The centres of a band set; empty for a value outside the enumeration.
    static std::span<const float> centresOf(BandType type);

    void onCreated() override { CheckBuffers(); }
    void onFrame() override;

    // The frame's work after rawSpectrum is filled: the band levels, peaks and means of a frame
    // of frameSeconds at an output of sampleRate. onFrame reads the spectrum and calls it.
    void analyze(std::int32_t sampleRate, float frameSeconds);

  private:
    void CheckBuffers();
    // The bin holding frequency f, clamped to the spectrum.
    std::int32_t FrequencyToSpectrumIndex(float f, std::int32_t sampleRate) const;
    // Fills rawSpectrum (silence when there is nothing to read); returns the output rate.
    std::int32_t readSpectrum();

    bool _reportedUnknownBands = false;
    bool _reportedBadBinCount = false;
    bool _reportedNoSource = false;
};

}  // namespace stagehand
