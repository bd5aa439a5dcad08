/*
 * Turns blocks of samples into the levels and peaks on show. A block goes to the one analyser the
 * constructor made; its readings come back through update, which feeds the running averages, and
 * refreshShown then derives the shown values once per block. Averages and peaks are kept without
 * weighting or calibration, which are added last, so a change of either also applies to what was
 * measured before. The setters leave the shown values alone: a new setting shows after the next
 * block.
 */
#include "app/rta/rta_analysis.h"

#include <algorithm>
#include <cmath>

namespace stagehand::rta {

std::string_view averagingName(Averaging averaging) {
    switch (averaging) {
        case Averaging::Fast:
            return "Fast";
        case Averaging::Slow:
            return "Slow";
        case Averaging::Exponential:
            return "Exp";
        case Averaging::Leq:
            return "Leq";
    }
    return "Fast";
}

RtaAnalysis::RtaAnalysis(int sampleRate, BandResolution resolution)
    : sampleRate_(sampleRate), resolution_(resolution), bands_(rtaBands(resolution)) {
    if (resolution == BandResolution::Third)
        bank_ = std::make_unique<meter::ThirdOctaveBank>(sampleRate);
    else
        constantQ_ =
            std::make_unique<ConstantQAnalyzer>(sampleRate, bands_, bandsPerOctave(resolution));
    makeState();
}

RtaAnalysis::RtaAnalysis(int sampleRate, WindowKind window)
    : sampleRate_(sampleRate),
      resolution_(BandResolution::TwentyFourth),
      narrowband_(std::make_unique<NarrowbandAnalyzer>(sampleRate, window)) {
    // bands_ is declared before narrowband_ and so is initialised first; it can be filled from the
    // analyser only here in the body.
    bands_ = narrowband_->bands();
    makeState();
}

std::optional<WindowKind> RtaAnalysis::narrowbandWindow() const {
    return narrowband_ ? std::optional(narrowband_->window()) : std::nullopt;
}

// Sizes the per-band arrays to bands_, so it must run once the bands are final. Zero weighting
// matches the default Z curve.
void RtaAnalysis::makeState() {
    const std::size_t n = bands_.size();
    average_.assign(n, 0);
    leqSum_.assign(n, 0);
    leqSeconds_.assign(n, 0);
    peakDb_.assign(n, double(kNoLevel));
    holdLeft_.assign(n, 0);
    weightingDb_.assign(n, 0);
    shownLevels_.assign(n, kNoLevel);
    shownPeaks_.assign(n, kNoLevel);
}

RtaAnalysis::~RtaAnalysis() = default;

void RtaAnalysis::setAveraging(Averaging averaging, double seconds) {
    averaging_ = averaging;
    // A time of 0 or less keeps the earlier one, since update divides by it.
    if (averaging == Averaging::Exponential && seconds > 0) exponentialSeconds_ = seconds;
}

double RtaAnalysis::averagingSeconds() const {
    switch (averaging_) {
        case Averaging::Fast:
            return kFastSeconds;
        case Averaging::Slow:
            return kSlowSeconds;
        case Averaging::Exponential:
            return exponentialSeconds_;
        case Averaging::Leq:
            return elapsedSeconds();
    }
    return kFastSeconds;
}

void RtaAnalysis::setWeighting(meter::Weighting weighting) {
    weighting_ = weighting;
    for (std::size_t i = 0; i < bands_.size(); ++i)
        weightingDb_[i] = meter::weightingCurveDecibels(weighting, bands_[i].centre);
}

void RtaAnalysis::setCalibration(std::optional<double> offsetDb) {
    calibration_ = offsetDb;
}

std::string_view RtaAnalysis::unit() const {
    return calibration_ ? "dB SPL" : "dB FS";
}

double RtaAnalysis::offsetDb(std::size_t band) const {
    return weightingDb_[band] + calibration_.value_or(0.0);
}

void RtaAnalysis::process(std::span<const float> samples) {
    if (samples.empty()) return;
    for (float x : samples) broadbandSum_ += double(x) * double(x);
    samplesSinceReset_ += samples.size();
    const double seconds = double(samples.size()) / sampleRate_;
    if (bank_) {
        bank_->process(samples.data(), samples.size());
        // One mean square per band for the whole block; entry i has to be band i of rtaBands.
        const std::array<double, meter::kBandCount> block = bank_->takeInterval();
        for (std::size_t i = 0; i < bands_.size(); ++i) update(i, block[i], seconds);
    } else if (constantQ_) {
        constantQ_->process(samples,
                            [this](std::size_t band, double ms, double s) { update(band, ms, s); });
    } else {
        narrowband_->process(
            samples, [this](std::size_t band, double ms, double s) { update(band, ms, s); });
    }
    refreshShown(seconds);
}

void RtaAnalysis::update(std::size_t band, double meanSquare, double seconds) {
    // Leq falls to the Fast time here: both kinds of average run in every mode, so a switch finds
    // its figures ready.
    const double tau = averaging_ == Averaging::Slow          ? kSlowSeconds
                       : averaging_ == Averaging::Exponential ? exponentialSeconds_
                                                              : kFastSeconds;
    // Zero seconds marks a band without a reading since the reset. Later readings close part of
    // the gap: 0.125 s at Fast covers 1 - 1/e, or 63 %.
    if (leqSeconds_[band] == 0)
        average_[band] = meanSquare;  // the first reading: no ramp up from silence
    else
        average_[band] += (1 - std::exp(-seconds / tau)) * (meanSquare - average_[band]);
    leqSum_[band] += meanSquare * seconds;
    leqSeconds_[band] += seconds;
}

void RtaAnalysis::refreshShown(double seconds) {
    // Peak tracking is below this line, so a freeze pauses hold and fall too, while update goes on
    // averaging.
    if (frozen_) return;
    for (std::size_t i = 0; i < bands_.size(); ++i) {
        const double ms = averaging_ == Averaging::Leq
                              ? (leqSeconds_[i] > 0 ? leqSum_[i] / leqSeconds_[i] : 0.0)
                              : average_[i];
        const double db = ms > 0 ? 10 * std::log10(ms) : double(kNoLevel);
        if (db >= peakDb_[i]) {
            peakDb_[i] = db;
            holdLeft_[i] = peakHold_.holdSeconds;
        } else if (!peakHold_.forever) {
            // What is left of the hold time, then the fall for the rest of the block.
            const double held = std::min(holdLeft_[i], seconds);
            holdLeft_[i] -= held;
            // With 0.05 s of hold left in a 0.15 s block and 10 dB/s, the peak falls for 0.1 s,
            // which is 1 dB, but not below the current level.
            peakDb_[i] = std::max(db, peakDb_[i] - peakHold_.fallDbPerSecond * (seconds - held));
        }
        const double offset = offsetDb(i);
        shownLevels_[i] = ms > 0 ? float(db + offset) : kNoLevel;
        shownPeaks_[i] = peakDb_[i] > double(kNoLevel) ? float(peakDb_[i] + offset) : kNoLevel;
    }
}

void RtaAnalysis::reset() {
    std::fill(leqSum_.begin(), leqSum_.end(), 0.0);
    // Zero here also tells update to overwrite average_ with the band's next reading; average_
    // itself stays until then.
    std::fill(leqSeconds_.begin(), leqSeconds_.end(), 0.0);
    broadbandSum_ = 0;
    samplesSinceReset_ = 0;
    resetPeaks();
}

void RtaAnalysis::resetPeaks() {
    std::fill(peakDb_.begin(), peakDb_.end(), double(kNoLevel));
    std::fill(holdLeft_.begin(), holdLeft_.end(), 0.0);
}

double RtaAnalysis::settlingSeconds() const {
    // The bank's slowest band filter (25 Hz, 6 Hz wide) rings down within half a second.
    if (narrowband_) return narrowband_->settlingSeconds();
    return constantQ_ ? constantQ_->settlingSeconds() : 0.5;
}

double RtaAnalysis::broadbandMeanSquare() const {
    // Before the first sample this reads 0 instead of dividing by zero.
    return samplesSinceReset_ ? broadbandSum_ / double(samplesSinceReset_) : 0.0;
}

}  // namespace stagehand::rta
