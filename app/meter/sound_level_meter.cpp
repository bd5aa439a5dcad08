#include "app/meter/sound_level_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/meter/band_filter_design.h"
#include "app/meter/true_peak.h"

namespace stagehand::meter {
namespace {

constexpr double kFastSeconds = 0.125, kSlowSeconds = 1.0;
constexpr std::size_t kBlock = 1024;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

double SecondRecord::leq(Weighting w) const {
    const double m = weightedMeanSquare[std::size_t(w)];
    return m > 0 ? 10 * std::log10(m) : -kInfinity;
}

double WeightedLevels::reported(ReportedLevel which) const {
    switch (which) {
        case kReportLeq:
            return leq;
        case kReportFastMax:
            return fastMax;
        case kReportPeak:
            return peak;
        case kReportExposure:
            return exposure;
    }
    return -kInfinity;
}

double SecondRecord::reading(Weighting w, ReportedLevel which) const {
    double v = -kInfinity;
    switch (which) {
        case kReportLeq:
            v = leq(w);
            break;
        case kReportFastMax:
            v = fastMax(w);
            break;
        case kReportPeak:
            v = peak(w);
            break;
        case kReportExposure:  // not kept per second
            break;
    }
    return v >= lowerLimit ? v : -kInfinity;
}

// One weighting with its time weightings, integrator and peak detector.
struct SoundLevelMeter::Chain {
    FrequencyWeighting filter;
    TruePeakDetector peakDetector;
    double fast = 0, slow = 0;
    double fastMax = 0, slowMax = 0, fastMin = kInfinity, slowMin = kInfinity;
    double secondFastMax = 0;
    double sum = 0, secondSum = 0;
    double peak = 0, secondPeak = 0;

    Chain(Weighting w, int rate) : filter(w, rate), peakDetector(kBlock) {}

    // This block's weighted samples.
    double* weighted() { return peakDetector.block(); }
    void findPeak(std::size_t n) {
        peakDetector.scan(n, secondPeak);
        peak = std::max(peak, secondPeak);
    }
    // Including the last few samples, which wait for their neighbours.
    double peakNow() const { return std::max(peak, peakDetector.waitingPeak()); }

    void reset() {
        filter.clear();
        peakDetector.clear();
        fast = slow = 0;
        restart();
    }
    // Everything but the filter, the averages and the peak detector's history.
    void restart() {
        fastMax = slowMax = secondFastMax = 0;
        fastMin = slowMin = kInfinity;
        sum = secondSum = peak = secondPeak = 0;
    }
};

namespace {

// The settings as the meter runs them: rates below 1 kHz are raised to it (nothing measures
// there, and the 10 ms tick must hold samples), and the bands need a measuring rate.
MeterSettings usable(MeterSettings settings) {
    settings.sampleRate = std::max(settings.sampleRate, 1000);
    settings.bands = settings.bands && isMeasuringRate(settings.sampleRate);
    return settings;
}

}  // namespace

SoundLevelMeter::SoundLevelMeter(const MeterSettings& requested)
    : settings_(usable(requested)),
      statistics_(std::size_t(std::max(0.0, settings_.statisticsWindowSeconds) * 100),
                  settings_.lowerLimit),
      dose_(settings_.dose),
      input_(kBlock),
      clean_(kBlock),
      tickSamples_(std::size_t(settings_.sampleRate / 100)),
      fastCoefficient_(1 - std::exp(-1.0 / (kFastSeconds * settings_.sampleRate))),
      slowCoefficient_(1 - std::exp(-1.0 / (kSlowSeconds * settings_.sampleRate))),
      fastSettle_(std::size_t(5 * kFastSeconds * settings_.sampleRate)),
      slowSettle_(std::size_t(5 * kSlowSeconds * settings_.sampleRate)) {
    for (Weighting w : kAllWeightings)
        chains_[std::size_t(w)] = std::make_unique<Chain>(w, settings_.sampleRate);
    if (settings_.bands) bank_ = std::make_unique<ThirdOctaveBank>(settings_.sampleRate);
    if (!settings_.micCorrection.points.empty())
        correction_ =
            std::make_unique<MicCorrectionFilter>(settings_.micCorrection, settings_.sampleRate);
    for (std::size_t b = 0; b < kBandCount; ++b) {
        const int n = kLowestBand + int(b);
        bandShare_[b] =
            10 * std::log10((upperBandEdge(n) - lowerBandEdge(n)) / (0.5 * settings_.sampleRate));
        if (correction_) bandShare_[b] += correction_->responseDecibels(bandCentre(n));
    }
}

SoundLevelMeter::~SoundLevelMeter() = default;

void SoundLevelMeter::process(std::span<const float> samples) {
    std::size_t done = 0;
    while (done < samples.size()) {
        // Blocks end at each 10 ms tick and at each second.
        const std::size_t rate = std::size_t(settings_.sampleRate);
        std::size_t n = std::min(
            {kBlock, samples.size() - done, tickSamples_ - tickPosition_, rate - secondPosition_});
        processBlock(samples.data() + done, n);
        done += n;
    }
}

void SoundLevelMeter::processBlock(const float* samples, std::size_t count) {
    const auto [nonFinite, overloaded] = checkInput(samples, count, input_.data());
    if (overloaded > 0) noteOverload();
    if (nonFinite > 0) {
        nonFiniteSamples_ += nonFinite;
        for (std::size_t i = 0; i < count; ++i) clean_[i] = float(input_[i]);
        samples = clean_.data();
    }
    if (correction_) [[unlikely]]
        samples = correctInput(count);
    const double before = chains_[std::size_t(Weighting::A)]->sum;
    std::array<FrequencyWeighting*, kWeightingCount> filters;
    std::array<double*, kWeightingCount> outs;
    for (std::size_t k = 0; k < kWeightingCount; ++k) {
        filters[k] = &chains_[k]->filter;
        outs[k] = chains_[k]->weighted();
    }
    runWeightings(filters, input_.data(), outs.data(), count);
    for (auto& chain : chains_) chain->findPeak(count);
    runTimeWeightings(count);
    if (bank_) bank_->process(samples, count);
    samples_ += count;
    tickEnergyA_ += chains_[std::size_t(Weighting::A)]->sum - before;
    tickPosition_ += count;
    secondPosition_ += count;
    if (tickPosition_ == tickSamples_) {
        // Uncalibrated, against the uncalibrated limit; the offset is added when read.
        const Chain& stats = *chains_[std::size_t(settings_.statisticsWeighting)];
        statistics_.add(stats.fast > 0 ? 10 * std::log10(stats.fast) : -kInfinity);
        dose_.add(toDecibels(tickEnergyA_ / double(tickSamples_)),
                  double(tickSamples_) / settings_.sampleRate);
        tickEnergyA_ = 0;
        tickPosition_ = 0;
    }
    if (secondPosition_ == std::size_t(settings_.sampleRate)) finishSecond();
}

// The block through the microphone correction, for the weightings (in place) and the bands.
const float* SoundLevelMeter::correctInput(std::size_t count) {
    correction_->run(input_.data(), input_.data(), count);
    for (std::size_t i = 0; i < count; ++i) clean_[i] = float(input_[i]);
    return clean_.data();
}

// Every weighting's F and S levels in one pass, so their running averages overlap.
void SoundLevelMeter::runTimeWeightings(std::size_t n) {
    constexpr std::size_t N = kWeightingCount;
    const double* x[N];
    double f[N], s[N], fMax[N], sMax[N], fMin[N], sMin[N], total[N];
    for (std::size_t k = 0; k < N; ++k) {
        Chain& ch = *chains_[k];
        x[k] = ch.weighted();
        f[k] = ch.fast;
        s[k] = ch.slow;
        fMax[k] = sMax[k] = total[k] = 0;  // of this block
        fMin[k] = ch.fastMin;
        sMin[k] = ch.slowMin;
    }
    const double kf = fastCoefficient_, ks = slowCoefficient_;
    // Minima count once each time weighting has settled (5 time constants).
    const std::size_t fastFrom = samples_ >= fastSettle_ ? 0 : std::min(n, fastSettle_ - samples_);
    const std::size_t slowFrom = samples_ >= slowSettle_ ? 0 : std::min(n, slowSettle_ - samples_);
    for (std::size_t i = 0; i < n; ++i) {
        const bool fastSettled = i >= fastFrom, slowSettled = i >= slowFrom;
        // Unrolled, so that every running value stays in a register.
#pragma GCC unroll 8
        for (std::size_t k = 0; k < N; ++k) {
            const double q = x[k][i] * x[k][i];
            f[k] += kf * (q - f[k]);
            s[k] += ks * (q - s[k]);
            total[k] += q;
            fMax[k] = std::max(fMax[k], f[k]);
            sMax[k] = std::max(sMax[k], s[k]);
            fMin[k] = std::min(fMin[k], fastSettled ? f[k] : kInfinity);
            sMin[k] = std::min(sMin[k], slowSettled ? s[k] : kInfinity);
        }
    }
    for (std::size_t k = 0; k < N; ++k) {
        Chain& ch = *chains_[k];
        ch.fast = f[k];
        ch.slow = s[k];
        ch.fastMax = std::max(ch.fastMax, fMax[k]);
        ch.slowMax = std::max(ch.slowMax, sMax[k]);
        ch.secondFastMax = std::max(ch.secondFastMax, fMax[k]);
        ch.fastMin = fMin[k];
        ch.slowMin = sMin[k];
        ch.sum += total[k];
        ch.secondSum += total[k];
    }
}

void SoundLevelMeter::finishSecond() {
    const double n = double(secondPosition_);
    SecondRecord& r = second_;
    r.elapsedSeconds = elapsedSeconds();
    const double calibration = std::pow(10.0, settings_.calibrationOffset / 10);
    for (std::size_t i = 0; i < kWeightingCount; ++i) {
        Chain& c = *chains_[i];
        r.weightedMeanSquare[i] = c.secondSum / n * calibration;
        r.weightedPeak[i] = toDecibels(c.secondPeak * c.secondPeak);
        r.weightedFastMax[i] = toDecibels(c.secondFastMax);
        c.secondSum = 0;
        c.secondPeak = 0;
        c.secondFastMax = 0;
    }
    r.dosePercent = dose_.dosePercent();
    r.lowerLimit = lowerLimit();
    r.overload = secondOverload_;
    secondOverload_ = false;
    if (bank_) {
        const auto bands = bank_->takeInterval();
        for (std::size_t b = 0; b < kBandCount; ++b) {
            const double level = toDecibels(bands[b]);
            r.bands[b] = level >= bandLowerLimit(b) ? level : -kInfinity;
        }
    }
    secondPosition_ = 0;
    if (onSecond_) onSecond_(r);
}

void SoundLevelMeter::reset() {
    if (correction_) correction_->clear();
    for (auto& chain : chains_) chain->reset();
    if (bank_) bank_->clear();
    restartCounts();
}

void SoundLevelMeter::restart() {
    for (auto& chain : chains_) chain->restart();
    if (bank_) bank_->clearSums();
    restartCounts();
}

void SoundLevelMeter::restartCounts() {
    statistics_.clear();
    dose_.clear();
    samples_ = tickPosition_ = secondPosition_ = nonFiniteSamples_ = 0;
    overload_ = secondOverload_ = false;
    tickEnergyA_ = 0;
}

double SoundLevelMeter::elapsedSeconds() const {
    return double(samples_) / settings_.sampleRate;
}

double SoundLevelMeter::toDecibels(double meanSquare) const {
    if (meanSquare <= 0) return -kInfinity;
    return 10 * std::log10(meanSquare) + settings_.calibrationOffset;
}

WeightedLevels SoundLevelMeter::levels(Weighting weighting) const {
    const Chain& c = *chains_[std::size_t(weighting)];
    const double n = double(samples_);
    WeightedLevels l;
    l.fast = toDecibels(c.fast);
    l.slow = toDecibels(c.slow);
    l.leq = n > 0 ? toDecibels(c.sum / n) : -kInfinity;
    l.exposure = toDecibels(c.sum / settings_.sampleRate);
    l.fastMax = toDecibels(c.fastMax);
    l.slowMax = toDecibels(c.slowMax);
    l.fastMin = std::isfinite(c.fastMin) ? toDecibels(c.fastMin) : -kInfinity;
    l.slowMin = std::isfinite(c.slowMin) ? toDecibels(c.slowMin) : -kInfinity;
    const double peak = c.peakNow();
    l.peak = toDecibels(peak * peak);
    return l;
}

double SoundLevelMeter::bandLowerLimit(std::size_t band) const {
    if (band >= kBandCount) return lowerLimit();
    return lowerLimit() + bandShare_[band];
}

double SoundLevelMeter::bandLeq(std::size_t band) const {
    if (!bank_ || band >= kBandCount) return -kInfinity;
    return toDecibels(bank_->meanSquare(band));
}

}  // namespace stagehand::meter
