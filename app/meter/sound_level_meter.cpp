#include "app/meter/sound_level_meter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stagehand::meter {
namespace {

constexpr double kFastSeconds = 0.125, kSlowSeconds = 1.0;
constexpr std::size_t kBlock = 1024;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The peak of |x| around a local maximum at y1, from the parabola through three samples: close to
// the peak between samples, which a sampled tone can miss by over 1 dB at 8 kHz.
double refinedPeak(double y0, double y1, double y2) {
    const double denominator = y0 - 2 * y1 + y2;
    if (denominator >= 0) return y1;
    const double offset = 0.5 * (y0 - y2) / denominator;
    return y1 - 0.25 * (y0 - y2) * offset;
}

double decibels(double calibratedMeanSquare) {
    return calibratedMeanSquare > 0 ? 10 * std::log10(calibratedMeanSquare) : -kInfinity;
}

}  // namespace

// One weighting with its time weightings, integrator and peak detector.
struct SoundLevelMeter::Chain {
    FrequencyWeighting filter;
    std::vector<double> weighted;  // this block, weighted
    double fast = 0, slow = 0;
    double fastMax = 0, slowMax = 0, fastMin = kInfinity, slowMin = kInfinity;
    double secondFastMax = 0;
    double sum = 0, secondSum = 0;
    double peak = 0, secondPeak = 0;
    double previous = 0;                   // |x| of the last sample of the previous block
    double pending = -1, pendingLeft = 0;  // a block's largest sample that ended it

    Chain(Weighting w, int rate) : filter(w, rate), weighted(kBlock) {}

    // The largest |x| of the block, refined between samples around it.
    void findPeak(std::size_t n) {
        const double* x = weighted.data();
        if (pending >= 0 && n > 0) notePeak(refinedPeak(pendingLeft, pending, std::fabs(x[0])));
        pending = -1;
        std::size_t at = 0;
        double largest = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double a = std::fabs(x[i]);
            if (a > largest) {
                largest = a;
                at = i;
            }
        }
        if (n == 0) return;
        const double left = at > 0 ? std::fabs(x[at - 1]) : previous;
        if (at + 1 < n) {
            notePeak(refinedPeak(left, largest, std::fabs(x[at + 1])));
        } else {
            notePeak(largest);
            pending = largest;
            pendingLeft = left;
        }
        previous = std::fabs(x[n - 1]);
    }

    void notePeak(double p) {
        peak = std::max(peak, p);
        secondPeak = std::max(secondPeak, p);
    }

    void reset() {
        filter.clear();
        fast = slow = 0;
        restart();
        previous = 0;
        pending = -1;
    }
    // Everything but the filter, the averages and the peak search across blocks.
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
      statistics_(std::size_t(std::max(0.0, settings_.statisticsWindowSeconds) * 100)),
      dose_(settings_.dose),
      input_(kBlock),
      tickSamples_(std::size_t(settings_.sampleRate / 100)),
      fastCoefficient_(1 - std::exp(-1.0 / (kFastSeconds * settings_.sampleRate))),
      slowCoefficient_(1 - std::exp(-1.0 / (kSlowSeconds * settings_.sampleRate))),
      fastSettle_(std::size_t(5 * kFastSeconds * settings_.sampleRate)),
      slowSettle_(std::size_t(5 * kSlowSeconds * settings_.sampleRate)) {
    for (std::size_t i = 0; i < 3; ++i)
        chains_[i] = std::make_unique<Chain>(kAllWeightings[i], settings_.sampleRate);
    if (settings_.bands) bank_ = std::make_unique<ThirdOctaveBank>(settings_.sampleRate);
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
    for (std::size_t i = 0; i < count; ++i) input_[i] = double(samples[i]);
    const double before = chains_[0]->sum;
    for (auto& chain : chains_) {
        chain->filter.run(input_.data(), chain->weighted.data(), count);
        chain->findPeak(count);
    }
    runTimeWeightings(count);
    if (bank_) bank_->process(samples, count);
    samples_ += count;
    tickEnergyA_ += chains_[0]->sum - before;
    tickPosition_ += count;
    secondPosition_ += count;
    if (tickPosition_ == tickSamples_) {
        const Chain& stats = *chains_[std::size_t(settings_.statisticsWeighting)];
        statistics_.add(toDecibels(stats.fast));
        dose_.add(toDecibels(tickEnergyA_ / double(tickSamples_)),
                  double(tickSamples_) / settings_.sampleRate);
        tickEnergyA_ = 0;
        tickPosition_ = 0;
    }
    if (secondPosition_ == std::size_t(settings_.sampleRate)) finishSecond();
}

// The three weightings' F and S levels in one pass, so their six running averages overlap.
void SoundLevelMeter::runTimeWeightings(std::size_t n) {
    Chain& a = *chains_[0];
    Chain& c = *chains_[1];
    Chain& z = *chains_[2];
    const double* xa = a.weighted.data();
    const double* xc = c.weighted.data();
    const double* xz = z.weighted.data();
    const double kf = fastCoefficient_, ks = slowCoefficient_;
    double fa = a.fast, sa = a.slow, fc = c.fast, sc = c.slow, fz = z.fast, sz = z.slow;
    double fMax[3] = {0, 0, 0}, sMax[3] = {0, 0, 0};  // of this block
    double fMin[3] = {a.fastMin, c.fastMin, z.fastMin}, sMin[3] = {a.slowMin, c.slowMin, z.slowMin};
    double total[3] = {0, 0, 0};
    // Minima count once each time weighting has settled (5 time constants).
    const std::size_t fastFrom = samples_ >= fastSettle_ ? 0 : std::min(n, fastSettle_ - samples_);
    const std::size_t slowFrom = samples_ >= slowSettle_ ? 0 : std::min(n, slowSettle_ - samples_);
    for (std::size_t i = 0; i < n; ++i) {
        const double qa = xa[i] * xa[i], qc = xc[i] * xc[i], qz = xz[i] * xz[i];
        fa += kf * (qa - fa);
        sa += ks * (qa - sa);
        fc += kf * (qc - fc);
        sc += ks * (qc - sc);
        fz += kf * (qz - fz);
        sz += ks * (qz - sz);
        total[0] += qa;
        total[1] += qc;
        total[2] += qz;
        fMax[0] = std::max(fMax[0], fa);
        fMax[1] = std::max(fMax[1], fc);
        fMax[2] = std::max(fMax[2], fz);
        sMax[0] = std::max(sMax[0], sa);
        sMax[1] = std::max(sMax[1], sc);
        sMax[2] = std::max(sMax[2], sz);
        const bool fastSettled = i >= fastFrom, slowSettled = i >= slowFrom;
        fMin[0] = std::min(fMin[0], fastSettled ? fa : kInfinity);
        fMin[1] = std::min(fMin[1], fastSettled ? fc : kInfinity);
        fMin[2] = std::min(fMin[2], fastSettled ? fz : kInfinity);
        sMin[0] = std::min(sMin[0], slowSettled ? sa : kInfinity);
        sMin[1] = std::min(sMin[1], slowSettled ? sc : kInfinity);
        sMin[2] = std::min(sMin[2], slowSettled ? sz : kInfinity);
    }
    const double fasts[3] = {fa, fc, fz}, slows[3] = {sa, sc, sz};
    for (std::size_t k = 0; k < 3; ++k) {
        Chain& ch = *chains_[k];
        ch.fast = fasts[k];
        ch.slow = slows[k];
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
    for (std::size_t i = 0; i < 3; ++i) {
        Chain& c = *chains_[i];
        r.weightedMeanSquare[i] =
            c.secondSum / n * std::pow(10.0, settings_.calibrationOffset / 10);
        r.weightedPeak[i] = toDecibels(c.secondPeak * c.secondPeak);
        c.secondSum = 0;
        c.secondPeak = 0;
    }
    r.laeq = decibels(r.weightedMeanSquare[0]);
    r.lzeq = decibels(r.weightedMeanSquare[2]);
    r.lcpeak = r.weightedPeak[1];
    r.lafmax = toDecibels(chains_[0]->secondFastMax);  // within this second
    chains_[0]->secondFastMax = 0;
    r.dosePercent = dose_.dosePercent();
    if (bank_) {
        const auto bands = bank_->takeInterval();
        for (std::size_t b = 0; b < kBandCount; ++b)
            r.bands[b] = toDecibels(bands[b]) - settings_.bandCorrection[b];
    }
    secondPosition_ = 0;
    if (onSecond_) onSecond_(r);
}

void SoundLevelMeter::reset() {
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
    samples_ = tickPosition_ = secondPosition_ = 0;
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
    l.peak = toDecibels(c.peak * c.peak);
    return l;
}

double SoundLevelMeter::bandLeq(std::size_t band) const {
    if (!bank_ || band >= kBandCount) return -kInfinity;
    return toDecibels(bank_->meanSquare(band)) - settings_.bandCorrection[band];
}

}  // namespace stagehand::meter
