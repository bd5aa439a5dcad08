// Band levels, falling peaks and smoothed means from a sound source's spectrum; see
// audio_spectrum.h.
#include "app/meter/audio_spectrum.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stagehand {
namespace {

// Turns a sound source's spectrum into a level, a falling peak and a smoothed mean for each
// frequency band. Each frame sizes the buffers, reads the spectrum and the output rate, and passes
// the rate to analyze, which finds the strongest bin in each band. The chosen band set supplies
// the centre frequencies and one width factor, and the three result arrays follow the order of its
// centres. analyze checks the buffers itself as well, so it can also be called directly.
constexpr std::array<float, 4> kFourBand{125, 500, 1000, 2000};
constexpr std::array<float, 4> kFourBandVisual{250, 400, 600, 800};
constexpr std::array<float, 8> kEightBand{63, 125, 500, 1000, 2000, 4000, 6000, 8000};
constexpr std::array<float, 10> kTenBand{31.5f, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr std::array<float, 26> kTwentySixBand{
    25,  31.5f, 40,  50,   63,   80,   100,  125,  160,  200,  250,  315,  400,
    500, 630,   800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000};
constexpr std::array<float, 31> kThirtyOneBand{20,   25,   31.5f, 40,    50,    63,    80,   100,
                                               125,  160,  200,   250,   315,   400,   500,  630,
                                               800,  1000, 1250,  1600,  2000,  2500,  3150, 4000,
                                               5000, 6300, 8000,  10000, 12500, 16000, 20000};

// Returns -1 for a number outside the known sets, so that a bad value never indexes the tables.
int bandSetIndex(BandType type) {
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value < kBandTypeCount ? value : -1;
}

}  // namespace

// Indexed by the BandType value, as is the width table below, so the entries of both must stay in
// the same order as the enumerators. The spans point at the constant arrays above and copy
// nothing.
const std::array<std::span<const float>, kBandTypeCount> AudioSpectrum::middleFrequenciesForBands{
    kFourBand, kFourBandVisual, kEightBand, kTenBand, kTwentySixBand, kThirtyOneBand};
// The centre is divided and multiplied by this factor to get the band's edges: around 1000 Hz,
// 1.414 spans about 707 to 1414 Hz and 1.122 about 891 to 1122 Hz.
const std::array<float, kBandTypeCount> AudioSpectrum::bandwidthForBands{1.414f, 1.26f,  1.414f,
                                                                         1.414f, 1.122f, 1.122f};

std::span<const float> AudioSpectrum::centresOf(BandType type) {
    const int set = bandSetIndex(type);
    return set < 0 ? std::span<const float>{} : middleFrequenciesForBands[std::size_t(set)];
}

void AudioSpectrum::CheckBuffers() {
    std::int32_t bins = numberOfSamples;
    if (bins < 0) {
        if (!_reportedBadBinCount)
            log::warning("AudioSpectrum: numberOfSamples " + std::to_string(numberOfSamples) +
                             " is negative; no spectrum is read",
                         &object());
        _reportedBadBinCount = true;
        // Converted to std::size_t, a negative count would become an enormous allocation.
        bins = 0;
    }
    if (rawSpectrum.size() != std::size_t(bins)) rawSpectrum.assign(std::size_t(bins), 0.0f);

    const std::span<const float> centres = centresOf(bandType);
    if (centres.empty() && !_reportedUnknownBands) {
        log::warning("AudioSpectrum: unknown band set " +
                         std::to_string(static_cast<std::int32_t>(bandType)) +
                         "; no bands are measured",
                     &object());
        _reportedUnknownBands = true;
    }
    // Resized together so that one index fits all three; peaks and means then start again from 0.
    if (levels.size() != centres.size()) {
        levels.assign(centres.size(), 0.0f);
        peakLevels.assign(centres.size(), 0.0f);
        meanLevels.assign(centres.size(), 0.0f);
    }
}

// Bins cover 0 to half the sample rate evenly: 1000 Hz at 48000 Hz with 1024 bins gives 42.67,
// hence bin 42. Needs at least one bin and a positive rate, which analyze checks first.
std::int32_t AudioSpectrum::FrequencyToSpectrumIndex(float f, std::int32_t sampleRate) const {
    const auto bins = float(rawSpectrum.size());
    // Clamped as a float first, so a frequency far above the rate cannot overflow the integer.
    const float i = std::floor((f / float(sampleRate)) * 2.0f * bins);
    // The top band can pass half the rate: 20000 × 1.122 is 22440 Hz, which at 44100 Hz lands on
    // the last bin.
    return std::int32_t(std::clamp(i, 0.0f, bins - 1.0f));
}

void AudioSpectrum::onFrame() {
    CheckBuffers();
    analyze(readSpectrum(), world().clock().frameSeconds);
}

std::int32_t AudioSpectrum::readSpectrum() {
    AudioSystem* audio = world().service<AudioSystem>();
    SoundSource* source = audioSource.get();
    if (!audio || !source) {
        if (!_reportedNoSource)
            log::warning(audio ? "AudioSpectrum: no audio source, so the bands read silence"
                               : "AudioSpectrum: no audio system, so the bands read silence",
                         &object());
        _reportedNoSource = true;
        // Zeroing the bins lets peaks and means decay from their last values instead of freezing.
        std::fill(rawSpectrum.begin(), rawSpectrum.end(), 0.0f);
        // A rate of 0 makes analyze treat the spectrum as unreadable.
        return audio ? audio->outputSampleRate() : 0;
    }
    source->spectrum(rawSpectrum, 0, SpectrumWindow::BlackmanHarris);  // silence if not playing
    return audio->outputSampleRate();
}

void AudioSpectrum::analyze(std::int32_t sampleRate, float frameSeconds) {
    CheckBuffers();
    const int set = bandSetIndex(bandType);
    if (set < 0) return;
    const std::span<const float> centres = middleFrequenciesForBands[std::size_t(set)];
    const float w = bandwidthForBands[std::size_t(set)];
    // Scaled by the frame time, so peaks drop at the same speed per second at any frame rate.
    const float fall = fallSpeed * frameSeconds;
    // The share of the old distance that remains after this frame; two short frames multiply to
    // the same share as one long frame.
    const float k = std::exp(-sensibility * frameSeconds);
    // Without bins or a rate there is nothing to index: every band reads 0.
    const bool readable = !rawSpectrum.empty() && sampleRate > 0;

    for (std::size_t i = 0; i < centres.size(); ++i) {
        float m = 0;
        if (readable) {
            // Both ends are included, so a band narrower than a bin still reads one: around 20 Hz
            // at 48000 Hz with 1024 bins, both edges fall in bin 0.
            const std::int32_t lo = FrequencyToSpectrumIndex(centres[i] / w, sampleRate);
            const std::int32_t hi = FrequencyToSpectrumIndex(centres[i] * w, sampleRate);
            // A NaN bin never compares greater, so it cannot reach the levels.
            for (std::int32_t b = lo; b <= hi; ++b)
                if (rawSpectrum[std::size_t(b)] > m) m = rawSpectrum[std::size_t(b)];
        }
        levels[i] = m;
        // A peak of 0.5 with a fall of 0.01 becomes 0.49 while the level is lower, and jumps up at
        // once to a higher level.
        peakLevels[i] = std::max(peakLevels[i] - fall, m);
        // With m 0.2, an old mean of 0.1 and k 0.9 the new mean is 0.11; a long frame brings k
        // near 0 and the mean close to m without overshooting.
        meanLevels[i] = m - k * (m - meanLevels[i]);
    }
}

}  // namespace stagehand
