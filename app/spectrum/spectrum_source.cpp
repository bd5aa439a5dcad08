// Spectrum reading, band folding and peak normalisation; see spectrum_source.h.
#include "app/spectrum/spectrum_source.h"

#include <algorithm>
#include <cmath>

#include "app/signal/frequency.h"
#include "app/signal/spline.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace stagehand {

// Each frame this sizes the buffers to the profile and the band table, fills the raw spectrum,
// folds it into one maximum per band, raises the running peaks and divides the levels by them. The
// buffers are checked before the spectrum is read, because the query fills spectrumData at its
// present size. Peaks only rise until resetPeaks reloads them from the profile or restarts them.
int SpectrumSource::channels() const {
    const SoundSource* source = audioSource.get();
    if (!source || !source->clip()) return 1;
    return source->clip()->channels();
}

int SpectrumSource::bandCount() const {
    if (!peaksProfile) return 0;
    const auto table = Frequency::FrequencyBands[bandOption];
    // The table holds band edges, so 10 entries bound 9 bands; an empty table must give 0 rather
    // than -1.
    return table.empty() ? 0 : int(table.size()) - 1;
}

float SpectrumSource::GetLevel(float linearizedFrequency,
                               InterpolationMode interpolationMode) const {
    return Spline::Tween(linearizedFrequency, levels, false, interpolationMode);
}

void SpectrumSource::Refresh() {
    if (!peaksProfile) return;
    checkBuffers();
    resetPeaks();
}

void SpectrumSource::checkBuffers() {
    // A negative fftSamples becomes 0 here, since the cast would turn it into a huge size.
    const std::size_t bins = std::size_t(std::max(peaksProfile->fftSamples, 0));
    if (spectrumData.size() != bins) spectrumData.assign(bins, 0.0f);
    const std::size_t bands = std::size_t(bandCount());
    if (levels.size() != bands) levels.assign(bands, 0.0f);
    if (peaks.size() != bands) {
        peaks.assign(bands, 0.0f);
        resetPeaks();
    }
}

void SpectrumSource::resetPeaks() {
    if (peaksProfile && !peaksProfile->isDirty()) {
        peaksProfile->GetPeaks(peaks, _peakLevel);
        return;
    }
    if (peaks.size() == std::size_t(bandCount()))
        std::fill(peaks.begin(), peaks.end(), PeaksProfile::kSilentPeak);
    _peakLevel = PeaksProfile::kSilentPeak;
}

void SpectrumSource::onFrame() {
    if (!peaksProfile) return;
    checkBuffers();
    foldSpectrum(readSpectrum());
}

int SpectrumSource::readSpectrum() {
    AudioSystem* audio = world().service<AudioSystem>();
    if (!audio) {
        if (!_reportedNoAudio)
            log::warning("SpectrumSource: no audio system, so the spectrum reads silence",
                         &object());
        _reportedNoAudio = true;
        // Clearing drops the bins of an earlier frame, and the returned rate of 0 makes
        // foldSpectrum measure 0 for each band.
        std::fill(spectrumData.begin(), spectrumData.end(), 0.0f);
        return 0;
    }
    const SpectrumWindow window = peaksProfile->fftWindow;
    const SoundSource* source = audioSource.get();
    if (source && source->clip()) {
        // The source's tap holds what it plays, left and right; a mono clip plays on both.
        const int last = std::min(source->clip()->channels(), 2) - 1;
        // A six-channel clip gives last = 1, so audioChannel 5 reads channel 1; the max keeps the
        // clamp's bounds in order for a clip that reports no channels.
        source->spectrum(spectrumData, std::clamp(audioChannel, 0, std::max(last, 0)), window);
    } else {
        audio->listener().spectrum(spectrumData, 0, window);
    }
    return audio->outputSampleRate();
}

void SpectrumSource::foldSpectrum(int sampleRate) {
    if (!peaksProfile) return;
    // Callers may enter here without onFrame, and table[i + 1] below stays in range only while
    // levels has one element fewer than the table.
    checkBuffers();
    const auto table = Frequency::FrequencyBands[bandOption];
    const int bins = int(spectrumData.size());
    const bool decibel = peaksProfile->amplitudeMode == AmplitudeMode::Decibel;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        float m = 0;
        if (bins > 0 && sampleRate > 0) {
            const int lo = std::clamp(
                Frequency::FrequencyToSpectrumIndex(table[i], bins, sampleRate), 0, bins - 1);
            const int hi = std::clamp(
                Frequency::FrequencyToSpectrumIndex(table[i + 1], bins, sampleRate), 0, bins - 1);
            // Both ends are included, so a band narrower than one bin still reads a bin, and
            // neighbouring bands share the bin at their common edge.
            for (int k = lo; k <= hi; ++k) {
                // A bin that is not finite counts as silence, so it cannot poison the peaks.
                const float v = spectrumData[std::size_t(k)];
                if (v > m && std::isfinite(v)) m = v;
            }
        }
        if (decibel) m = std::max(Frequency::LinearToVelicityDecibel01(m), 0.0f);
        levels[i] = m;
        // Peaks rise before any division, which keeps normalised levels at or below 1: 0.3 against
        // an old peak of 0.2 becomes 0.3 / 0.3 = 1.
        peaks[i] = std::max(m, peaks[i]);
        _peakLevel = std::max(m, _peakLevel);
    }
    if (normalizeMode == NormalizeMode::Raw) return;
    // This needs its own loop: in Peak mode the divisor is final only after the last band has been
    // measured.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const float divisor = normalizeMode == NormalizeMode::Peak ? _peakLevel : peaks[i];
        // A recorded peak of 0 (or below) would divide silence into not-a-number.
        levels[i] = divisor > 0 ? levels[i] / divisor : 0.0f;
    }
}

}  // namespace stagehand
